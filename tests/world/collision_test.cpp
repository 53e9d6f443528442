/*
 * Places a body beside walls, doors and other actors, calls World::moveWithCollision, and checks
 * the position and velocity it leaves behind. Both are passed by reference and changed in place,
 * so each check works on copies and one world can serve a whole table of cases. A body is centred
 * on its position and reaches half its size each way, so one of size 0.6 comes to rest 0.3 from a
 * wall.
 */
#include "support/fixtures.h"
#include "world/world.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace failsafe {
namespace {

constexpr float kBody = 0.6f;

struct SquareCase {
    std::string name;
    float bodySize;
    Vec2 position;
    Vec2 velocity;
    Vec2 expectedPosition;
    Vec2 expectedVelocity;
};

// The default ownIndex of 0 makes the mover the player's slot, which is then not an obstacle to
// itself.
void expectMove(World& world, const SquareCase& c, std::int32_t ownIndex = 0) {
    Vec2 position = c.position;
    Vec2 velocity = c.velocity;
    world.moveWithCollision(position, velocity, c.bodySize, ownIndex);
    EXPECT_FLOAT_EQ(position.x, c.expectedPosition.x) << c.name;
    EXPECT_FLOAT_EQ(position.y, c.expectedPosition.y) << c.name;
    EXPECT_FLOAT_EQ(velocity.x, c.expectedVelocity.x) << c.name;
    EXPECT_FLOAT_EQ(velocity.y, c.expectedVelocity.y) << c.name;
}

TEST(Collision, BodyIsPushedOutOfSquaresBesideIt) {
    // Walls at (11, 10) and (10, 12); the void around them does not block.
    auto world = test::makeWorld({" #", "  ", "# "}, 10, 10);
    // In the first case the body's right edge is at 10.75 + 0.3 = 11.05, which is 0.05 inside the
    // wall's face at x = 11, so it goes back to 10.7 and loses its x velocity. At 10.7 the edge
    // just touches the face, and touching is no overlap.
    const std::vector<SquareCase> cases = {
        {"wall to the right", kBody, {10.75f, 10.5f}, {1.0f, 0.5f}, {10.7f, 10.5f}, {0.0f, 0.5f}},
        {"wall below", kBody, {10.5f, 11.8f}, {-0.5f, 1.0f}, {10.5f, 11.7f}, {-0.5f, 0.0f}},
        // Walls stop the whole component, even one moving away.
        {"moving away", kBody, {10.75f, 10.5f}, {-1.0f, 0.0f}, {10.7f, 10.5f}, {0.0f, 0.0f}},
        {"left on the boundary", kBody, {10.7f, 10.5f}, {1.0f, 0.0f}, {10.7f, 10.5f}, {1.0f, 0.0f}},
        {"clear of the wall", kBody, {10.5f, 10.5f}, {1.0f, 0.0f}, {10.5f, 10.5f}, {1.0f, 0.0f}},
    };
    for (const SquareCase& c : cases) {
        expectMove(*world, c);
    }
}

TEST(Collision, DiagonalSquareTiesGoToTheYAxis) {
    auto world = test::makeWorld({"#"}, 11, 11);
    // The body reaches 11.1 on both axes, 0.1 into the square each way. The tie moves y alone and
    // leaves the x velocity, so the body slides along the wall.
    expectMove(*world, {"corner", kBody, {10.8f, 10.8f}, {1.0f, 1.0f}, {10.8f, 10.7f}, {1.0f, 0.0f}});
    expectMove(*world,
               {"shallower in x", kBody, {10.75f, 10.8f}, {1.0f, 1.0f}, {10.7f, 10.8f}, {0.0f, 1.0f}});
    expectMove(*world,
               {"shallower in y", kBody, {10.8f, 10.75f}, {1.0f, 1.0f}, {10.8f, 10.7f}, {1.0f, 0.0f}});
}

TEST(Collision, CornersWaitWhileAnEdgeWasResolved) {
    // A wide body level with the wall at (11, 10) that also reaches the diagonal
    // square (9, 11): the edge push leaves the corner overlapping for the next call.
    auto world = test::makeWorld({"  #", "#  "}, 9, 10);
    const float wide = 1.2f;
    // The body spans x 9.9 to 11.1, so the wall on the right pushes it 0.1 to the left, which
    // deepens its overlap with (9, 11) to 0.2 on both axes.
    expectMove(*world, {"edge first", wide, {10.5f, 10.6f}, {1.0f, 1.0f}, {10.4f, 10.6f}, {0.0f, 1.0f}});
    // The right wall is now just touched, so the corner gets its turn, and its 0.2 by 0.2 tie goes
    // to y: 10.6 - 0.2 = 10.4.
    expectMove(*world, {"corner next", wide, {10.4f, 10.6f}, {1.0f, 1.0f}, {10.4f, 10.4f}, {1.0f, 0.0f}});
}

TEST(Collision, DoorsBlockOnlyWhileClosedPastFifty) {
    auto world = test::makeWorld({"|"}, 11, 10);
    Cell& door = world->cells[cellIndex(11, 10)];
    struct Case {
        float closure;
        float expectedX;
    };
    for (const Case c :
         {Case{50.0f, 10.75f}, Case{19.99f, 10.75f}, Case{50.5f, 10.7f}, Case{255.0f, 10.7f}}) {
        // A blocking door stops the body at the face of its square, x = 11, not at the thin slab
        // in the middle, hence 10.7.
        door.doorClosure = c.closure;
        Vec2 position{10.75f, 10.5f};
        Vec2 velocity{1.0f, 0.0f};
        world->moveWithCollision(position, velocity, kBody, 0);
        EXPECT_FLOAT_EQ(position.x, c.expectedX) << c.closure;
    }
}

TEST(Collision, LivingActorsPushTheMoverOut) {
    auto world = test::makeWorld({"M.", "M."}, 20, 20);
    ASSERT_EQ(world->actorCount, 3);
    world->actors[1]->position = Vec2{5.5f, 5.1f};
    // The second monster stands far from the first, so that the tie case meets it alone.
    world->actors[2]->position = Vec2{30.5f, 30.5f};
    // Actors are kept apart by half of 0.6 plus half the mover's size. The small body is 0.55
    // away, inside the 0.6 bound, and is set at 5.5 - (0.3 + 0.1) = 5.1, nearer than it began. The
    // large body is 0.65 away, outside the bound, and is left alone.
    const std::vector<SquareCase> cases = {
        // Only the part of the motion aimed at the other actor stops.
        {"moving toward", kBody, {5.0f, 5.0f}, {1.0f, 1.0f}, {4.9f, 5.0f}, {0.0f, 1.0f}},
        {"moving away", kBody, {5.0f, 5.0f}, {-1.0f, 1.0f}, {4.9f, 5.0f}, {-1.0f, 1.0f}},
        {"from the right", kBody, {6.0f, 5.0f}, {-1.0f, 0.0f}, {6.1f, 5.0f}, {0.0f, 0.0f}},
        {"leaving to the right", kBody, {6.0f, 5.0f}, {1.0f, 0.0f}, {6.1f, 5.0f}, {1.0f, 0.0f}},
        {"from below", kBody, {5.5f, 5.6f}, {0.0f, -1.0f}, {5.5f, 5.7f}, {0.0f, 0.0f}},
        {"leaving downward", kBody, {5.5f, 5.6f}, {0.0f, 1.0f}, {5.5f, 5.7f}, {0.0f, 1.0f}},
        {"tie goes to y", kBody, {30.25f, 30.25f}, {1.0f, 1.0f}, {30.25f, 29.9f}, {1.0f, 0.0f}},
        {"just clear", kBody, {4.9f, 5.0f}, {1.0f, 0.0f}, {4.9f, 5.0f}, {1.0f, 0.0f}},
        // The overlap bound stays 0.6 whatever the body size; the push follows it.
        {"small body", 0.2f, {4.95f, 5.1f}, {1.0f, 0.0f}, {5.1f, 5.1f}, {0.0f, 0.0f}},
        {"large body", 1.0f, {4.85f, 5.1f}, {1.0f, 0.0f}, {4.85f, 5.1f}, {1.0f, 0.0f}},
    };
    for (const SquareCase& c : cases) {
        expectMove(*world, c);
    }
}

TEST(Collision, DeadActorsAndTheMoverItselfAreNoObstacles) {
    auto world = test::makeWorld({"MM"}, 20, 20);
    world->actors[1]->position = Vec2{5.5f, 5.1f};
    world->actors[2]->position = Vec2{5.5f, 5.1f};
    world->actors[2]->health = 0.0f;
    // Slot 1 is alive and overlaps the mover here, so ownIndex alone keeps it from pushing the
    // body to 4.9.
    expectMove(*world, {"own slot", kBody, {5.0f, 5.0f}, {1.0f, 0.0f}, {5.0f, 5.0f}, {1.0f, 0.0f}}, 1);
    world->actors[1]->health = -8.0f;
    expectMove(*world, {"all dead", kBody, {5.0f, 5.0f}, {1.0f, 0.0f}, {5.0f, 5.0f}, {1.0f, 0.0f}}, 0);
}

TEST(Collision, PlayersRecordIsAnObstacleToMonsters) {
    auto world = test::makeWorld({"M"}, 20, 20);
    world->actors[0]->position = Vec2{5.5f, 5.1f};
    Vec2 position{5.0f, 5.0f};
    Vec2 velocity{1.0f, 0.0f};
    world->moveWithCollision(position, velocity, kBody, 1);
    EXPECT_FLOAT_EQ(position.x, 4.9f);
    EXPECT_FLOAT_EQ(velocity.x, 0.0f);
}

} // namespace
} // namespace failsafe
