/*
 * Tests how a ray is walked across the grid: which faces it records, how deep they lie, and which
 * squares it marks as seen. Small text maps are built into worlds, and most tests send one ray
 * through them with castViewRay, which records hits and marks squares in the same call. Two tests
 * use castRayBeside instead, where the caller supplies the probe set and an optional log, and
 * marking waits for markSeen. The last tests call intersectCell directly to pin down the geometry
 * of one square. Door closures, links and earlier sightings are set on the world before a cast,
 * because the walk reads them.
 */
#include "support/fixtures.h"
#include "world/world.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace failsafe {
namespace {

// Casts the renderer's way: 20 units ahead from the middle of square (10, 10).
// Expected depths and texture coordinates are the walk's 32-bit figures: the
// crossing point comes from lerp2, and (1 - s) * 10.5 + s * 10.5 is not exactly 10.5,
// so a face 1.5 ahead reads 1.50000095.
struct Ray {
    Vec2 origin{10.5f, 10.5f};
    Vec2 end{30.5f, 10.5f};
    // Set apart from the line origin to end, since depth is measured along it and not along the
    // ray.
    Vec2 viewDir{1.0f, 0.0f};
};

// The outcome of one walk. Only the first count entries of hits were written by it; the rest stay
// zeroed. The end marker of an open ray is included in count.
struct Cast {
    std::int32_t count = 0;
    std::array<RayHit, kMaxRayHits> hits{};
};

// Without a ray argument this casts east along row 10 from x = 10.5 to 30.5. The world is changed
// by the call, since squares and links are marked as seen.
Cast cast(World& world, const Ray& ray = {}) {
    Cast result;
    result.count = world.castViewRay(ray.origin, ray.end, ray.viewDir, result.hits.data());
    return result;
}

// The map's top left square is (9, 9), so the wall in its second row stands at (12, 10), and its
// near face is 12 - 10.5 = 1.5 ahead.
TEST(RayCast, StopsAtTheFirstWallAndMarksTheSquaresOnTheWay) {
    auto world = test::makeWorld({"......", "...#..", "......"}, 9, 9);
    const Cast result = cast(*world);
    ASSERT_EQ(result.count, 1);
    EXPECT_EQ(result.hits[0].cellIndex, cellIndex(12, 10));
    EXPECT_FLOAT_EQ(result.hits[0].depth, 1.50000095f);
    EXPECT_FLOAT_EQ(result.hits[0].texU, 0.500000954f);
    // Two samples, in (10, 10) and (11, 10), came before the wall stopped the walk.
    EXPECT_EQ(world->cells[cellIndex(9, 10)].seen, 0);
    EXPECT_EQ(world->cells[cellIndex(10, 10)].seen, 1);
    EXPECT_EQ(world->cells[cellIndex(11, 10)].seen, 1);
    // No sample falls in the wall's square; it is marked because the ray hit it.
    EXPECT_EQ(world->cells[cellIndex(12, 10)].seen, 1);
    EXPECT_EQ(world->cells[cellIndex(13, 10)].seen, 0);
    EXPECT_EQ(world->cells[cellIndex(11, 9)].seen, 0);
}

TEST(RayCast, DepthIsTheDistanceAlongTheViewDirection) {
    struct Case {
        Vec2 viewDir;
        float depth;
    };
    for (const Case c : {Case{{1.0f, 0.0f}, 1.50000095f}, Case{{0.6f, 0.8f}, 0.900001407f},
                         Case{{-1.0f, 0.0f}, 1.50000095f}}) {
        auto world = test::makeWorld({"#"}, 12, 10);
        Ray ray;
        ray.viewDir = c.viewDir;
        const Cast result = cast(*world, ray);
        ASSERT_EQ(result.count, 1);
        EXPECT_EQ(result.hits[0].cellIndex, cellIndex(12, 10));
        EXPECT_FLOAT_EQ(result.hits[0].depth, c.depth) << c.viewDir.x << "," << c.viewDir.y;
    }
}

// A walk that nothing stops closes its list with a record of depth 100, texU 0 and cell index 0.
// Readers must tell it by its depth, as index 0 is also a real square.
TEST(RayCast, OpenRayEndsWithTheEndMarker) {
    auto world = test::makeWorld(
        {"..........................", "..........................", ".........................."}, 9, 9);
    const Cast result = cast(*world);
    ASSERT_EQ(result.count, 1);
    EXPECT_EQ(result.hits[0].texU, 0.0f);
    EXPECT_EQ(result.hits[0].depth, 100.0f);
    EXPECT_EQ(result.hits[0].cellIndex, 0);
    // The end point itself is never sampled: the last sample lies in square 29.
    EXPECT_EQ(world->cells[cellIndex(29, 10)].seen, 1);
    EXPECT_EQ(world->cells[cellIndex(30, 10)].seen, 0);
}

// A door is recorded whether or not the ray gets through; closure only decides if the walk goes
// on. It blocks from 254.99 up, so 254.98 still yields the wall as a second record. A walk that is
// stopped gets no end marker, hence a count of 1 for a closed door.
TEST(RayCast, PassesDoorsBelowFullClosure) {
    struct Case {
        float closure;
        std::int32_t count;
    };
    const std::vector<Case> cases = {{100.0f, 2}, {19.99f, 2}, {254.98f, 2}, {254.99f, 1}, {255.0f, 1}};
    for (const Case& c : cases) {
        // Door (slab across x = 12.4 .. 12.6) at (12, 10), wall at (14, 10).
        auto world = test::makeWorld({"|.#"}, 12, 10);
        world->cells[cellIndex(12, 10)].doorClosure = c.closure;
        const Cast result = cast(*world);
        ASSERT_EQ(result.count, c.count) << c.closure;
        EXPECT_EQ(result.hits[0].cellIndex, cellIndex(12, 10)) << c.closure;
        // The slab's near face is at 12.4, and 12.4 - 10.5 = 1.9.
        EXPECT_FLOAT_EQ(result.hits[0].depth, 1.9f) << c.closure;
        EXPECT_FLOAT_EQ(result.hits[0].texU, 0.5f) << c.closure;
        if (c.count == 2) {
            EXPECT_EQ(result.hits[1].cellIndex, cellIndex(14, 10)) << c.closure;
            EXPECT_FLOAT_EQ(result.hits[1].depth, 3.5f) << c.closure;
        }
    }
}

TEST(RayCast, SquareProbedBesideAPassedDoorIsProbedAgain) {
    // The walk starts inside the door's square, so its first block holds both the
    // door and the wall behind it; the door is nearer and is recorded.
    auto world = test::makeWorld({"|#"}, 11, 10);
    // Partly open, so the walk continues. Had the wall been written off as tested when it lost to
    // the nearer door, the ray would pass through it.
    world->cells[cellIndex(11, 10)].doorClosure = 100.0f;
    Ray ray;
    ray.origin = Vec2{11.05f, 10.5f};
    ray.end = Vec2{31.05f, 10.5f};
    const Cast result = cast(*world, ray);
    ASSERT_EQ(result.count, 2);
    EXPECT_EQ(result.hits[0].cellIndex, cellIndex(11, 10));
    EXPECT_EQ(result.hits[1].cellIndex, cellIndex(12, 10));
    // The wall's face at 12 lies 0.95 from the origin at 11.05.
    EXPECT_FLOAT_EQ(result.hits[1].depth, 0.949998856f);
}

// A square whose stamp equals the current one counts as already tested in this walk. Old stamps
// must therefore not survive the wrap: if they did, the wall would be skipped and the ray would
// run on to the end marker.
TEST(RayCast, SquaresTestedBeforeTheStampsWrapAreTestedAgain) {
    // The wall was tested 65,535 walks ago, when the stamps last stood at 1; the next
    // walk takes them round to 1 again.
    auto world = test::makeWorld({"#"}, 12, 10);
    world->probes.stamps[cellIndex(12, 10)] = 1;
    world->probes.stamp = 0xFFFF;
    const Cast result = cast(*world);
    ASSERT_EQ(result.count, 1);
    EXPECT_EQ(result.hits[0].cellIndex, cellIndex(12, 10));
}

// The longest list these tests expect: the doors in columns 11 to 30 each give a record, then
// comes the end marker. The last of them has its face at 30.4, just short of the end at 30.5, and
// the other four doors lie beyond it. The hit array must hold at least 21 entries.
TEST(RayCast, TwentyOpenDoorsGiveTwentyOneRecords) {
    auto world = test::makeWorld({"||||||||||||||||||||||||"}, 11, 10);
    for (std::int32_t i = 0; i < world->doorCount; ++i) {
        world->cells[world->doors[i].cellIndex].doorClosure = 100.0f;
    }
    const Cast result = cast(*world);
    ASSERT_EQ(result.count, 21);
    for (std::int32_t k = 0; k < 20; ++k) {
        EXPECT_EQ(result.hits[k].cellIndex, cellIndex(11 + k, 10)) << k;
        // Door k has its near face at 11.4 + k, so its depth is 0.9 + k. The absolute tolerance
        // leaves room for rounding at the far doors.
        EXPECT_NEAR(result.hits[k].depth, 0.9f + static_cast<float>(k), 1.0e-5f) << k;
    }
    EXPECT_EQ(result.hits[20].cellIndex, 0);
    EXPECT_EQ(result.hits[20].depth, 100.0f);
    EXPECT_EQ(result.hits[20].texU, 0.0f);
}

// Square 5000 lies well off row 10, so only the link can have marked it.
TEST(RayCast, FirstSightOfAWallRevealsItsLinkedSquare) {
    auto world = test::makeWorld({"#"}, 12, 10);
    world->cells[cellIndex(12, 10)].revealLink = 5000;
    cast(*world);
    EXPECT_EQ(world->cells[cellIndex(12, 10)].seen, 1);
    EXPECT_EQ(world->cells[5000].seen, 1);
}

// The link is followed only when the wall's own seen flag goes from 0 to 1, so a wall marked
// beforehand leaves its linked square alone.
TEST(RayCast, WallSeenBeforeDoesNotFollowItsLink) {
    auto world = test::makeWorld({"#"}, 12, 10);
    world->cells[cellIndex(12, 10)].revealLink = 5000;
    world->cells[cellIndex(12, 10)].seen = 1;
    cast(*world);
    EXPECT_EQ(world->cells[5000].seen, 0);
}

// Unlike the two tests above, this one relies on the links set while the level is built.
TEST(RayCast, LevelLinksFillAThickWall) {
    // Hitting the west side of a 3 by 3 block reveals its centre, which no ray can reach.
    auto world = test::makeWorld({".....", ".###.", ".###.", ".###.", "....."}, 11, 9);
    Ray ray;
    ray.origin = Vec2{10.5f, 11.5f};
    ray.end = Vec2{30.5f, 11.5f};
    cast(*world, ray);
    EXPECT_EQ(world->cells[cellIndex(12, 11)].seen, 1);
    EXPECT_EQ(world->cells[cellIndex(13, 11)].seen, 1);
    // The corner is on the side that was hit, yet it was neither met by the ray nor linked from
    // the square that was.
    EXPECT_EQ(world->cells[cellIndex(12, 10)].seen, 0);
}

// Threads that cast beside each other note what their view rays see and mark it
// afterwards, band after band: the seen squares, first sights revealing the squares
// behind them included, and the faces met must be those of the rays cast in turn.
TEST(RayCast, RaysCastBesideAndMarkedInOrderSeeWhatRaysInTurnSee) {
    // Called twice for each eye, so that both worlds start out identical and differ only in how
    // their rays are cast.
    const auto level = [] {
        return test::makeWorld({"..........", ".###..|#..", ".###..|...", ".###.....#", "......####",
                                "..#.......", "..#..###.."},
                               10, 10);
    };
    struct Eye {
        Vec2 position;
        float angle;
    };
    for (const Eye eye : {Eye{{10.5f, 15.5f}, 1.2f}, Eye{{19.5f, 15.5f}, 3.1f}, Eye{{10.5f, 10.5f}, 0.5f}}) {
        SCOPED_TRACE(eye.angle);
        auto inTurn = level();
        auto beside = level();
        for (auto* world : {inTurn.get(), beside.get()}) {
            // Lets rays through the upper of the two doors, so that lists with more than one
            // record are compared too.
            world->cells[cellIndex(16, 11)].doorClosure = 100.0f;
            // Squares seen in earlier frames, a thick wall's face among them, whose
            // next sight reveals nothing.
            for (const std::int32_t x : {11, 12, 13, 14, 15}) {
                world->cells[cellIndex(x, 10)].seen = 1;
            }
            world->cells[cellIndex(11, 12)].seen = 1;
        }
        const Vec2 dir{std::cos(eye.angle), std::sin(eye.angle)};
        constexpr std::int32_t kRays = 320;
        constexpr std::int32_t kBands = 3;
        // Each band has its own probe set and its own log, so no band writes to what another uses.
        // Here the bands are filled one after another on a single thread.
        std::array<ProbeSet, kBands> probes{};
        std::vector<SeenLog> logs(kBands, SeenLog(kRays));
        for (std::int32_t i = 0; i < kRays; ++i) {
            // Runs from -0.5 at i = 0 to just under 0.5 at i = 319, so the ends lie on a straight
            // line across the view, 20 units ahead along dir.
            const float across = static_cast<float>(i - kRays / 2) / static_cast<float>(kRays);
            const Vec2 end{eye.position.x + 20.0f * (dir.x + across * dir.y),
                           eye.position.y + 20.0f * (dir.y - across * dir.x)};
            std::array<RayHit, kMaxRayHits> expected{};
            std::array<RayHit, kMaxRayHits> got{};
            // Splits the rays into consecutive runs: 0 to 106, 107 to 213 and 214 to 319. Going
            // through the logs by band thus keeps the order of the rays.
            const std::int32_t band = i * kBands / kRays;
            const std::int32_t count = inTurn->castViewRay(eye.position, end, dir, expected.data());
            ASSERT_EQ(beside->castRayBeside(eye.position, end, dir, got.data(), probes[band], &logs[band]),
                      count);
            for (std::int32_t k = 0; k < count; ++k) {
                // Compared exactly, not within a tolerance: both ways of casting must give the
                // same floats, although one world is being marked meanwhile and the other is not.
                EXPECT_EQ(got[k].cellIndex, expected[k].cellIndex);
                EXPECT_EQ(got[k].depth, expected[k].depth);
                EXPECT_EQ(got[k].texU, expected[k].texU);
            }
        }
        std::int32_t seenBefore = 0;
        for (const Cell& cell : beside->cells) {
            seenBefore += cell.seen;
        }
        // Six squares were marked by hand above: five in row 10 and the wall at (11, 12).
        EXPECT_EQ(seenBefore, 6) << "a ray cast beside marks nothing itself";
        // Order can matter here, because a square already marked through a link no longer follows
        // its own link when it is met later.
        for (const SeenLog& log : logs) {
            beside->markSeen(log);
        }
        std::int32_t seen = 0;
        for (std::int32_t index = 0; index < kCellCount; ++index) {
            ASSERT_EQ(beside->cells[index].seen, inTurn->cells[index].seen) << index;
            seen += inTurn->cells[index].seen;
        }
        // Keeps the comparison from passing on two nearly untouched worlds: with six squares
        // marked at the start, at least 15 must be new.
        EXPECT_GT(seen, 20);
    }
}

// With a null log the hit is still reported, but there is nothing to mark from afterwards, and
// neither the wall nor its linked square changes.
TEST(RayCast, APictureRayCastBesideMarksNothing) {
    auto world = test::makeWorld({"#"}, 12, 10);
    world->cells[cellIndex(12, 10)].revealLink = 5000;
    ProbeSet probes;
    std::array<RayHit, kMaxRayHits> hits{};
    const Ray ray;
    ASSERT_EQ(world->castRayBeside(ray.origin, ray.end, ray.viewDir, hits.data(), probes, nullptr), 1);
    EXPECT_EQ(hits[0].cellIndex, cellIndex(12, 10));
    for (const Cell& cell : world->cells) {
        ASSERT_EQ(cell.seen, 0);
    }
}

// The texture coordinate confirms the winner. At the shared point (12, 10), square (12, 9) is met
// at its far end and reads 1, where (12, 10) would read 0. On the column, (9, 12) reads 0 where
// (10, 12) would read 1.
TEST(RayCast, EqualDistancesGoToTheSquareProbedFirst) {
    struct Case {
        std::string name;
        Ray ray;
        std::int32_t winner;
        float texU;
    };
    // Each ray runs exactly along a grid line, meeting two squares' faces at one point.
    const std::vector<Case> cases = {
        {"lower row", {{10.5f, 10.0f}, {30.5f, 10.0f}, {1.0f, 0.0f}}, cellIndex(12, 9), 1.0f},
        {"lower column", {{10.0f, 10.5f}, {10.0f, 30.5f}, {0.0f, 1.0f}}, cellIndex(9, 12), 0.0f},
    };
    for (const Case& c : cases) {
        auto world = test::makeWorld({"##.", "##.", "##."}, 12, 9);
        // The column case needs walls at (9, 12) and (10, 12), which are copied in after the level
        // is built. Cells and codeGrid must both be changed before findSolidNeighbours runs again.
        world->cells[cellIndex(9, 12)] = world->cells[cellIndex(12, 9)];
        world->cells[cellIndex(10, 12)] = world->cells[cellIndex(12, 9)];
        world->codeGrid[cellIndex(9, 12)] = world->codeGrid[cellIndex(12, 9)];
        world->codeGrid[cellIndex(10, 12)] = world->codeGrid[cellIndex(12, 9)];
        world->findSolidNeighbours();
        const Cast result = cast(*world, c.ray);
        ASSERT_EQ(result.count, 1) << c.name;
        EXPECT_EQ(result.hits[0].cellIndex, c.winner) << c.name;
        EXPECT_FLOAT_EQ(result.hits[0].texU, c.texU) << c.name;
        EXPECT_FLOAT_EQ(result.hits[0].depth, 1.50000095f) << c.name;
    }
}

// One segment against one square. The point and texU matter only when hit is true.
struct FaceCase {
    std::string name;
    Vec2 from;
    Vec2 to;
    bool hit;
    Vec2 point;
    float texU;
};

// The outputs start at -7, a value no case expects, to show that a miss leaves them untouched. A
// failed ASSERT returns from this helper only, so the calling loop goes on to its next case.
void expectFace(const World& world, std::int32_t x, std::int32_t y, const FaceCase& c) {
    Vec2 point{-7.0f, -7.0f};
    float texU = -7.0f;
    const bool hit =
        world.intersectCell(c.from, c.to, static_cast<float>(x), static_cast<float>(y), point, texU);
    ASSERT_EQ(hit, c.hit) << c.name;
    if (!hit) {
        EXPECT_EQ(point.x, -7.0f) << c.name;
        EXPECT_EQ(texU, -7.0f) << c.name;
        return;
    }
    EXPECT_FLOAT_EQ(point.x, c.point.x) << c.name;
    EXPECT_FLOAT_EQ(point.y, c.point.y) << c.name;
    EXPECT_FLOAT_EQ(texU, c.texU) << c.name;
}

// With y growing southward, texU grows to the viewer's right on each face: an offset of 0.25 reads
// 0.25 on the low x and high y faces and 1 - 0.25 = 0.75 on the other two. A hit needs the segment
// to start strictly outside the face and end strictly past it, so touching it with either end is a
// miss, as is leaving from inside.
TEST(RayCast, IntersectCellReadsEachFaceItsOwnWay) {
    auto world = test::makeWorld({"#"}, 5, 5);
    const std::vector<FaceCase> cases = {
        {"low x", {4.0f, 5.25f}, {6.0f, 5.25f}, true, {5.0f, 5.25f}, 0.25f},
        {"high x", {7.0f, 5.25f}, {4.0f, 5.25f}, true, {6.0f, 5.25f}, 0.75f},
        {"low y", {5.25f, 4.0f}, {5.25f, 6.0f}, true, {5.25f, 5.0f}, 0.75f},
        {"high y", {5.25f, 7.0f}, {5.25f, 4.0f}, true, {5.25f, 6.0f}, 0.25f},
        // Through the corner (5, 5): the x face is tested first.
        {"corner", {4.0f, 4.0f}, {6.0f, 6.0f}, true, {5.0f, 5.0f}, 0.0f},
        // Grazing along the far edge: the range test includes its ends.
        {"grazing edge", {4.0f, 6.0f}, {6.0f, 6.0f}, true, {5.0f, 6.0f}, 1.0f},
        {"short of the face", {4.0f, 5.5f}, {4.9f, 5.5f}, false, {}, 0.0f},
        {"ending on the face", {4.0f, 5.5f}, {5.0f, 5.5f}, false, {}, 0.0f},
        {"starting inside", {5.5f, 5.5f}, {7.0f, 5.5f}, false, {}, 0.0f},
        {"starting on the face", {5.0f, 5.5f}, {7.0f, 5.5f}, false, {}, 0.0f},
        {"passing beside", {4.0f, 6.5f}, {6.0f, 6.5f}, false, {}, 0.0f},
    };
    for (const FaceCase& c : cases) {
        expectFace(*world, 5, 5, c);
    }
}

// A door is met at its slab, 0.4 to 0.6 into the square, not at the square's border. Its two sides
// read texU by the same rule as the wall faces turned the same way.
TEST(RayCast, IntersectCellMeetsTheDoorSlab) {
    auto world = test::makeWorld({"|-"}, 5, 5);
    const std::vector<FaceCase> acrossX = {
        {"slab along y, from the west", {4.0f, 5.25f}, {7.0f, 5.25f}, true, {5.4f, 5.25f}, 0.25f},
        {"slab along y, from the east", {7.0f, 5.25f}, {4.0f, 5.25f}, true, {5.6f, 5.25f}, 0.75f},
    };
    for (const FaceCase& c : acrossX) {
        expectFace(*world, 5, 5, c);
    }
    // This door is one column further east, so x = 6.25 is again an offset of 0.25 and reads 0.75
    // from the north.
    const std::vector<FaceCase> acrossY = {
        {"slab along x, from the north", {6.25f, 4.0f}, {6.25f, 7.0f}, true, {6.25f, 5.4f}, 0.75f},
        {"slab along x, from the south", {6.25f, 7.0f}, {6.25f, 4.0f}, true, {6.25f, 5.6f}, 0.25f},
    };
    for (const FaceCase& c : acrossY) {
        expectFace(*world, 6, 5, c);
    }
}

} // namespace
} // namespace failsafe
