#include "world/map_codes.h"
#include "world/world.h"

#include <array>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace failsafe {
namespace {

// Floor right up to the grid's edge. The only walls are the squares that a walk
// past the west edge along row 2, or past the east edge along row 12, would meet
// if it let an off-grid column run into the neighbouring row's cell indexes.
std::unique_ptr<World> makeOpenLevel(const std::vector<std::int32_t>& monsterCells = {}) {
    std::vector<std::uint8_t> codes(kCellCount, FloorCode);
    // Column -1 on row 2 has index 255, which is (127, 1), and column 128 on row 12 has index
    // 1664, which is (0, 13). The neighbouring rows are walled as well.
    for (std::int32_t y = 0; y < 4; ++y) {
        codes[cellIndex(127, y)] = Wall1Code;
        codes[cellIndex(0, 11 + y)] = Wall1Code;
    }
    for (const std::int32_t cell : monsterCells) {
        codes[cell] = MonsterCode;
    }
    auto world = std::make_unique<World>();
    world->buildLevel(codes.data(), codes.size(), "open level");
    return world;
}

std::int32_t seenCount(const World& world) {
    std::int32_t count = 0;
    for (const Cell& cell : world.cells) {
        // The sum is a count because seen is 0 or 1.
        count += cell.seen;
    }
    return count;
}

struct EdgeWalk {
    std::string name;
    Vec2 origin;
    Vec2 end;
    std::int32_t squaresSampled; // samples that fall inside the grid
};

const std::vector<EdgeWalk>& edgeWalks() {
    // Samples lie one unit apart along the straight walks. The first has samples at x = 1.5 and
    // 0.5 before it leaves at -0.5, so it marks two squares.
    static const std::vector<EdgeWalk> walks = {
        {"out of the west edge", {1.5f, 2.5f}, {-18.5f, 2.5f}, 2},
        {"out of the east edge", {126.5f, 12.5f}, {146.5f, 12.5f}, 2},
        {"out of the north edge", {5.5f, 1.5f}, {5.5f, -18.5f}, 2},
        {"out of the south edge", {5.5f, 126.5f}, {5.5f, 146.5f}, 2},
        {"out of the south-east corner", {126.5f, 126.5f}, {140.6f, 140.6f}, 2},
        {"along the north edge", {10.5f, 0.5f}, {30.5f, 0.5f}, 20},
        {"along the south edge", {10.5f, 127.5f}, {30.5f, 127.5f}, 20},
    };
    return walks;
}

TEST(GridEdge, RaysPastTheEdgeNeitherHitNorMarkOffGridSquares) {
    for (const EdgeWalk& walk : edgeWalks()) {
        auto world = makeOpenLevel();
        std::array<RayHit, kMaxRayHits> hits{};
        const std::int32_t count = world->castViewRay(walk.origin, walk.end, Vec2{1.0f, 0.0f}, hits.data());
        // A single record of depth 100 is the end marker of a ray that met no wall.
        ASSERT_EQ(count, 1) << walk.name;
        EXPECT_EQ(hits[0].depth, 100.0f) << walk.name;
        EXPECT_EQ(seenCount(*world), walk.squaresSampled) << walk.name;
    }
}

TEST(GridEdge, ShotsPastTheEdgeStillStrike) {
    for (const EdgeWalk& walk : edgeWalks()) {
        // The monster is put in the map to fill slot 1, and then moved onto the line of fire.
        auto world = makeOpenLevel({cellIndex(64, 64)});
        // A monster one unit along the line, in the grid.
        const Vec2 along{walk.end.x - walk.origin.x, walk.end.y - walk.origin.y};
        world->actors[1]->position = Vec2{walk.origin.x + along.x * 0.05f, walk.origin.y + along.y * 0.05f};
        world->fireShot(walk.origin, walk.end, 27.0f);
        EXPECT_FLOAT_EQ(world->actors[1]->health, 73.0f) << walk.name;
        // Shots follow the same lines as the view rays but reveal nothing.
        EXPECT_EQ(seenCount(*world), 0) << walk.name;
    }
}

// A sample's square comes from its coordinates in 20.12 fixed point, saturated where
// they do not fit and 0 for a coordinate that is not a number, however far off the
// ends lie: a walk between far ends meets the map only where a sample falls on it,
// and a walk toward an end that is not finite sees square (0, 2) at every sample
// whose coordinate is not a number, the first among them (0 times infinity).
TEST(GridEdge, RaysBetweenFarOrEndlessEndsMarkTheSquaresOfTheirSamples) {
    struct Case {
        std::string name;
        Vec2 origin;
        Vec2 end;
        std::vector<std::int32_t> seen;
    };
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const float endless = std::numeric_limits<float>::infinity();
    // The middle sample of a walk between 10.5 - d and 10.5 + d lies at 10.5 exactly.
    const auto across = [](float d) {
        return std::array<Vec2, 2>{Vec2{10.5f - d, 2.5f}, Vec2{10.5f + d, 2.5f}};
    };
    const std::array<Vec2, 2> near = across(131000.0f);
    const std::array<Vec2, 2> far = across(1048576.0f);
    const std::array<Vec2, 2> farther = across(3.0e37f);
    const std::vector<Case> cases = {
        {"ends 131000 off either side", near[0], near[1], {cellIndex(10, 2)}},
        {"ends 2^20 off either side", far[0], far[1], {cellIndex(10, 2)}},
        // 10.5 is lost beside 3e37: the middle sample lies at 0.
        {"ends 3e37 off either side", farther[0], farther[1], {cellIndex(0, 2)}},
        {"end not a number", {5.5f, 2.5f}, {notANumber, 2.5f}, {cellIndex(0, 2)}},
        {"end infinitely far east", {5.5f, 2.5f}, {endless, 2.5f}, {cellIndex(0, 2)}},
        {"end infinitely far west", {5.5f, 2.5f}, {-endless, 2.5f}, {cellIndex(0, 2)}},
        {"origin not a number", {notANumber, 2.5f}, {25.5f, 2.5f}, {cellIndex(0, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = makeOpenLevel();
        std::array<RayHit, kMaxRayHits> hits{};
        ASSERT_EQ(world->castViewRay(c.origin, c.end, Vec2{1.0f, 0.0f}, hits.data()), 1);
        EXPECT_EQ(hits[0].depth, 100.0f);
        std::vector<std::int32_t> seen;
        for (std::int32_t index = 0; index < kCellCount; ++index) {
            if (world->cells[index].seen != 0) {
                seen.push_back(index);
            }
        }
        EXPECT_EQ(seen, c.seen);
    }
}

TEST(GridEdge, BodiesAreKeptInsideTheGrid) {
    struct Case {
        std::string name;
        Vec2 position;
        Vec2 expected;
    };
    // Half of 0.6 keeps the centre between 0.3 and 127.7. A centre already outside, at -0.2, is
    // brought back to the same limit.
    const std::vector<Case> cases = {
        {"west", {0.1f, 64.5f}, {0.3f, 64.5f}},
        {"north", {64.5f, 0.05f}, {64.5f, 0.3f}},
        {"east", {127.9f, 64.5f}, {127.7f, 64.5f}},
        {"south-east corner", {127.9f, 127.9f}, {127.7f, 127.7f}},
        {"slipped past the west edge", {-0.2f, 64.5f}, {0.3f, 64.5f}},
    };
    auto world = makeOpenLevel();
    for (const Case& c : cases) {
        Vec2 position = c.position;
        Vec2 velocity{0.0f, 0.0f};
        world->moveWithCollision(position, velocity, 0.6f, 0);
        EXPECT_FLOAT_EQ(position.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(position.y, c.expected.y) << c.name;
    }
}

} // namespace
} // namespace failsafe
