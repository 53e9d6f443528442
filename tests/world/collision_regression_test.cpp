#include "support/fixtures.h"
#include "world/map_codes.h"
#include "world/world.h"

#include <gtest/gtest.h>

namespace failsafe {
namespace {

// On a level whose floor reaches the grid's edge, a living actor beside a body that
// hugs the edge would push it off the grid.
TEST(CollisionRegression, ActorPushNeverLeavesTheGrid) {
    struct Case {
        Vec2 mover;
        Vec2 other;
        Vec2 expected;
    };
    const std::vector<Case> cases = {
        {{0.3f, 5.0f}, {0.55f, 5.1f}, {0.3f, 5.0f}},
        {{127.7f, 5.0f}, {127.45f, 5.1f}, {127.7f, 5.0f}},
        {{5.0f, 0.3f}, {5.1f, 0.55f}, {5.0f, 0.3f}},
        {{5.0f, 127.7f}, {5.1f, 127.45f}, {5.0f, 127.7f}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> codes(kCellCount, FloorCode);
        World world;
        ASSERT_TRUE(world.buildLevel(codes.data(), codes.size(), "open level"));
        world.actors[0]->position = c.other;
        Vec2 position = c.mover;
        Vec2 velocity{-0.5f, -0.5f};
        world.moveWithCollision(position, velocity, 0.6f, 1);
        EXPECT_FLOAT_EQ(position.x, c.expected.x);
        EXPECT_FLOAT_EQ(position.y, c.expected.y);
        EXPECT_GE(position.x, 0.0f);
        EXPECT_LT(position.x, 128.0f);
        EXPECT_GE(position.y, 0.0f);
        EXPECT_LT(position.y, 128.0f);
    }
}

} // namespace
} // namespace failsafe
