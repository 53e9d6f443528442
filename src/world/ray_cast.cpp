#include "world/world.h"

#include <algorithm>
#include <array>
#include <bit>

namespace failsafe {

namespace {

// A door this closed or more stops rays and shots; the renderer draws it whole.
constexpr float kDoorSeeThroughLimit = 254.99f;
constexpr RayHit kEndMarker{0.0f, 100.0f, 0};

// A square's column or row from a coordinate: truncToInt(v * 4096) >> 12, the shift
// of its 20.12 fixed point. Clamping the product instead of testing it keeps the
// branches out: NaN still gives 0, and the clamped ends shift to the same squares as
// the saturated integers would.
inline std::int32_t squareCoordinate(float v) {
    const float scaled = v * 4096.0f;
    const float inRange = scaled == scaled ? std::clamp(scaled, -2147483648.0f, 2147483520.0f) : 0.0f;
    return static_cast<std::int32_t>(inRange) >> 12;
}

} // namespace

bool World::segmentEntersBox(const Vec2& a, const Vec2& b, float x0, float y0, float width, float height,
                             Vec2& hitPoint, float& texU) {
    const float x1 = x0 + width;
    const float y1 = y0 + height;
    Vec2 p;
    // The crossing tests are strict and the range tests inclusive, so a segment
    // through a corner is taken by the x face, which is tested first.
    if (a.x < x0 && b.x > x0) {
        lerp2(a, b, (x0 - a.x) / (b.x - a.x), p);
        if (y0 <= p.y && p.y <= y1) {
            hitPoint = p;
            texU = (p.y - y0) / height;
            return true;
        }
    }
    // The far faces count their coordinate the other way, so that a door's texture
    // reads the same from either side.
    if (a.x > x1 && b.x < x1) {
        lerp2(a, b, (a.x - x1) / (a.x - b.x), p);
        if (y0 <= p.y && p.y <= y1) {
            hitPoint = p;
            texU = 1.0f - (p.y - y0) / height;
            return true;
        }
    }
    if (a.y < y0 && b.y > y0) {
        lerp2(a, b, (y0 - a.y) / (b.y - a.y), p);
        if (x0 <= p.x && p.x <= x1) {
            hitPoint = p;
            texU = 1.0f - (p.x - x0) / width;
            return true;
        }
    }
    if (a.y > y1 && b.y < y1) {
        lerp2(a, b, (a.y - y1) / (a.y - b.y), p);
        if (x0 <= p.x && p.x <= x1) {
            hitPoint = p;
            texU = (p.x - x0) / width;
            return true;
        }
    }
    return false;
}

bool World::intersectCell(const Vec2& origin, const Vec2& end, float cellX, float cellY, Vec2& hitPoint,
                          float& texU) const {
    const std::int32_t column = truncToInt(cellX);
    const std::int32_t row = truncToInt(cellY);
    if (!isInsideGrid(column, row)) {
        return false;
    }
    const Cell& cell = cells[cellIndex(column, row)];
    return segmentEntersBox(origin, end, cellX + cell.boxOffset.x, cellY + cell.boxOffset.y, cell.boxSize.x,
                            cell.boxSize.y, hitPoint, texU);
}

void World::squareOf(const Vec2& point, std::int32_t& column, std::int32_t& row) {
    column = squareCoordinate(point.x);
    row = squareCoordinate(point.y);
}

namespace {

// Within this distance of the map's corner on each axis, every point of a segment
// times 4096 stays below 2^31 in size: a sample is a blend of the ends with weights
// in [0, 1], so it lies within twice the reach, 2^18, and 2^18 * 4096 is 2^30.
constexpr float kPlainSampleReach = 131072.0f;

inline bool isWithinPlainReach(const Vec2& v) {
    return std::fabs(v.x) <= kPlainSampleReach && std::fabs(v.y) <= kPlainSampleReach;
}

} // namespace

// The squares under all of a walk's sample points at once, found without a branch so
// that the steps overlap in the processor; the walk then only reads them. Segments
// with both ends within the plain reach (every view ray and shot on the map) need
// neither the NaN test nor the clamps of squareCoordinate, which could change
// nothing there; the others take them.
void World::sampleSquares(const Vec2& origin, const Vec2& end, SampleSquares& squares) {
    const auto sampleWith = [&](auto toSquare) {
        for (std::int32_t k = 0; k < kWalkSteps; ++k) {
            Vec2 sample;
            lerp2(origin, end, static_cast<float>(k) * kWalkStepFraction, sample);
            squares.columns[k] = toSquare(sample.x);
            squares.rows[k] = toSquare(sample.y);
        }
    };
    if (isWithinPlainReach(origin) && isWithinPlainReach(end)) {
        sampleWith([](float v) { return static_cast<std::int32_t>(v * 4096.0f) >> 12; });
    } else {
        sampleWith([](float v) { return squareCoordinate(v); });
    }
}

void ProbeSet::forget() {
    if (++stamp == 0) {
        stamps.fill(0);
        stamp = 1;
    }
}

bool ProbeSet::take(std::int32_t index) {
    if (stamps[index] == stamp) {
        return false;
    }
    stamps[index] = stamp;
    return true;
}

// Squares off the grid count as void.
std::uint32_t World::countSolidBlock(std::int32_t column, std::int32_t row) const {
    std::uint32_t mask = 0;
    for (std::int32_t k = 0; k < 9; ++k) {
        const std::int32_t x = column + k % 3 - 1;
        const std::int32_t y = row + k / 3 - 1;
        if (isInsideGrid(x, y) && codeGrid[cellIndex(x, y)] > 1) {
            mask |= 1u << k;
        }
    }
    return mask;
}

std::uint32_t World::solidBlock(std::int32_t column, std::int32_t row) const {
    return isInsideGrid(column, row) ? solidNeighbours[cellIndex(column, row)] : countSolidBlock(column, row);
}

void World::findSolidNeighbours() {
    for (std::int32_t row = 0; row < kGridSize; ++row) {
        for (std::int32_t column = 0; column < kGridSize; ++column) {
            solidNeighbours[cellIndex(column, row)] =
                static_cast<std::uint16_t>(countSolidBlock(column, row));
        }
    }
}

namespace {

// Where square k of the 3 by 3 block around a square lies from it: columns, rows and
// places in the grid's tables.
struct BlockStep {
    std::int32_t across;
    std::int32_t down;
    std::int32_t cells;
};

constexpr std::array<BlockStep, 9> blockSteps() {
    std::array<BlockStep, 9> steps{};
    for (std::int32_t k = 0; k < 9; ++k) {
        steps[k] = BlockStep{k % 3 - 1, k / 3 - 1, cellIndex(k % 3 - 1, k / 3 - 1)};
    }
    return steps;
}

constexpr std::array<BlockStep, 9> kBlockSteps = blockSteps();

} // namespace

bool World::probeBlock(const Vec2& origin, const Vec2& end, std::int32_t column, std::int32_t row,
                       std::uint32_t solid, ProbeSet& tested, StepHit& nearest) const {
    bool lowered = false;
    const std::int32_t centre = cellIndex(column, row);
    // Only solid squares are tested, and only those the walk has not tested yet.
    for (std::uint32_t mask = solid; mask != 0; mask &= mask - 1) {
        const BlockStep& step = kBlockSteps[std::countr_zero(mask)];
        const std::int32_t x = column + step.across;
        const std::int32_t y = row + step.down;
        const std::int32_t index = centre + step.cells;
        if (!tested.take(index)) {
            continue;
        }
        const Cell& cell = cells[index];
        Vec2 hitPoint;
        float texU = 0.0f;
        if (!segmentEntersBox(origin, end, static_cast<float>(x) + cell.boxOffset.x,
                              static_cast<float>(y) + cell.boxOffset.y, cell.boxSize.x, cell.boxSize.y,
                              hitPoint, texU)) {
            continue;
        }
        const float distance = distance2(origin, hitPoint);
        if (distance < nearest.distance) {
            nearest = StepHit{distance, index, hitPoint, texU};
            lowered = true;
        }
    }
    return lowered;
}

bool World::letsWalkPass(std::int32_t index) const {
    const Cell& cell = cells[index];
    return cell.isDoor == 1 && cell.doorClosure < kDoorSeeThroughLimit;
}

void World::markHitSeen(std::int32_t index) {
    Cell& cell = cells[index];
    if (cell.seen == 0) {
        cell.seen = 1;
        // Only the first sight reveals the thick wall behind; later hits skip it.
        if (cell.revealLink >= 0 && cell.revealLink < kCellCount) {
            cells[cell.revealLink].seen = 1;
        }
    }
}

namespace {

// What a view walk does with the squares it passes and the faces it meets.
struct MarkNothing {
    void passed(std::int32_t) const {}
    void hit(std::int32_t) const {}
};

} // namespace

// The world's own walks mark at once.
struct World::MarkNow {
    World& world;
    void passed(std::int32_t index) const { world.cells[index].seen = 1; }
    void hit(std::int32_t index) const { world.markHitSeen(index); }
};

// A square seen before the rays were cast stays as it is whatever they do, so only
// the others are noted: in a view looked at for a while, next to none. Nothing marks
// squares while the rays are cast, so reading them is safe.
struct World::MarkLater {
    const World& world;
    SeenLog& log;
    void passed(std::int32_t index) const {
        if (world.cells[index].seen == 0) {
            log.passed(index);
        }
    }
    void hit(std::int32_t index) const {
        if (world.cells[index].seen == 0) {
            log.hit(index);
        }
    }
};

std::int32_t World::castViewRay(const Vec2& origin, const Vec2& end, const Vec2& viewDir, RayHit* hits) {
    return walkViewRay(origin, end, viewDir, hits, probes, MarkNow{*this});
}

std::int32_t World::castPictureRay(const Vec2& origin, const Vec2& end, const Vec2& viewDir, RayHit* hits) {
    return walkViewRay(origin, end, viewDir, hits, probes, MarkNothing{});
}

std::int32_t World::castRayBeside(const Vec2& origin, const Vec2& end, const Vec2& viewDir, RayHit* hits,
                                  ProbeSet& tested, SeenLog* seen) const {
    if (seen == nullptr) {
        return walkViewRay(origin, end, viewDir, hits, tested, MarkNothing{});
    }
    return walkViewRay(origin, end, viewDir, hits, tested, MarkLater{*this, *seen});
}

void World::markSeen(const SeenLog& log) {
    for (std::int32_t k = 0; k < log.count; ++k) {
        const std::int32_t entry = log.marks[static_cast<std::size_t>(k)];
        if (entry >= 0) {
            cells[entry].seen = 1;
        } else {
            markHitSeen(~entry);
        }
    }
}

template <typename Marks>
std::int32_t World::walkViewRay(const Vec2& rayOrigin, const Vec2& rayEnd, const Vec2& viewDir, RayHit* hits,
                                ProbeSet& tested, Marks marks) const {
    // Copies: the walk's byte stores could alias what the references point at, and
    // the loop would read them again after every one.
    const Vec2 origin = rayOrigin;
    const Vec2 end = rayEnd;
    const Vec2 dir = viewDir;
    std::int32_t hitCount = 0;
    StepHit nearest;
    tested.forget();
    SampleSquares squares;
    sampleSquares(origin, end, squares);
    for (std::int32_t k = 0; k < kWalkSteps; ++k) {
        const std::int32_t column = squares.columns[k];
        const std::int32_t row = squares.rows[k];
        if (isInsideGrid(column, row)) {
            marks.passed(cellIndex(column, row));
        }
        // Most samples have nothing solid around them: they cost this one look-up.
        const std::uint32_t solid = solidBlock(column, row);
        if (solid == 0) {
            continue;
        }
        probeBlock(origin, end, column, row, solid, tested, nearest);
        if (!nearest.found()) {
            continue;
        }
        marks.hit(nearest.cellIndex);
        const float along = dir.x * (nearest.point.x - origin.x) + dir.y * (nearest.point.y - origin.y);
        hits[hitCount++] = RayHit{nearest.texU, std::fabs(along), nearest.cellIndex};

        if (!letsWalkPass(nearest.cellIndex)) {
            return hitCount;
        }
        // Past a door, only the faces already recorded stay excluded; squares probed
        // without a hit may be met again further on.
        nearest = StepHit{};
        tested.forget();
        for (std::int32_t i = 0; i < hitCount; ++i) {
            tested.take(hits[i].cellIndex);
        }
    }
    hits[hitCount++] = kEndMarker;
    return hitCount;
}

} // namespace failsafe
