#include "world/world.h"

namespace failsafe {

namespace {

constexpr std::int32_t kWalkSteps = 20;
constexpr float kWalkStepFraction = 0.05f;
// A door this closed or more stops rays and shots; the renderer draws it whole.
constexpr float kDoorSeeThroughLimit = 254.99f;
constexpr RayHit kEndMarker{0.0f, 100.0f, 0};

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
    const Cell& cell = cells[row * kGridSize + column];
    return segmentEntersBox(origin, end, cellX + cell.boxOffset.x, cellY + cell.boxOffset.y, cell.boxSize.x,
                            cell.boxSize.y, hitPoint, texU);
}

void World::squareOf(const Vec2& point, std::int32_t& column, std::int32_t& row) {
    FixVec fixed;
    toFixed(point, fixed);
    column = fixed.x >> 12;
    row = fixed.y >> 12;
}

bool World::isProbed(std::int32_t index, std::int32_t probedCount) const {
    for (std::int32_t i = 0; i < probedCount; ++i) {
        if (probedCells[i] == index) {
            return true;
        }
    }
    return false;
}

bool World::probeBlock(const Vec2& origin, const Vec2& end, std::int32_t column, std::int32_t row,
                       std::int32_t& probedCount, StepHit& nearest) {
    bool lowered = false;
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            const std::int32_t x = column + dx;
            const std::int32_t y = row + dy;
            if (!isInsideGrid(x, y)) {
                continue;
            }
            const std::int32_t index = y * kGridSize + x;
            if (isProbed(index, probedCount) || codeGrid[index] <= 1) {
                continue;
            }
            // A walk adds at most 9 squares a step, 180 in all; the bound only
            // guards the table.
            if (probedCount < kMaxProbedCells) {
                probedCells[probedCount++] = index;
            }
            Vec2 hitPoint;
            float texU = 0.0f;
            if (!intersectCell(origin, end, static_cast<float>(x), static_cast<float>(y), hitPoint, texU)) {
                continue;
            }
            const float distance = distance2(origin, hitPoint);
            if (distance < nearest.distance) {
                nearest = StepHit{distance, index, hitPoint, texU};
                lowered = true;
            }
        }
    }
    return lowered;
}

bool World::letsWalkPass(std::int32_t index) const {
    const Cell& cell = cells[index];
    return cell.isDoor == 1 && cell.doorClosure < kDoorSeeThroughLimit;
}

std::int32_t World::castViewRay(const Vec2& origin, const Vec2& end, const Vec2& viewDir, RayHit* hits) {
    std::int32_t hitCount = 0;
    std::int32_t probedCount = 0;
    StepHit nearest;
    for (std::int32_t k = 0; k < kWalkSteps; ++k) {
        Vec2 sample;
        lerp2(origin, end, static_cast<float>(k) * kWalkStepFraction, sample);
        std::int32_t column = 0;
        std::int32_t row = 0;
        squareOf(sample, column, row);
        if (isInsideGrid(column, row)) {
            cells[row * kGridSize + column].seen = 1;
        }

        probeBlock(origin, end, column, row, probedCount, nearest);
        if (!nearest.found()) {
            continue;
        }

        Cell& cell = cells[nearest.cellIndex];
        if (cell.seen == 0) {
            cell.seen = 1;
            // Only the first sight reveals the thick wall behind; later hits skip it.
            if (cell.revealLink >= 0 && cell.revealLink < kCellCount) {
                cells[cell.revealLink].seen = 1;
            }
        }
        const float along =
            viewDir.x * (nearest.point.x - origin.x) + viewDir.y * (nearest.point.y - origin.y);
        hits[hitCount++] = RayHit{nearest.texU, std::fabs(along), nearest.cellIndex};

        if (!letsWalkPass(nearest.cellIndex)) {
            return hitCount;
        }
        // Past a door, only the faces already recorded stay excluded; squares probed
        // without a hit may be met again further on.
        nearest = StepHit{};
        for (std::int32_t i = 0; i < hitCount; ++i) {
            probedCells[i] = hits[i].cellIndex;
        }
        probedCount = hitCount;
    }
    hits[hitCount++] = kEndMarker;
    return hitCount;
}

} // namespace failsafe
