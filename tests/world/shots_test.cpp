#include "support/fixtures.h"
#include "world/world.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace failsafe {
namespace {

constexpr Vec2 kOrigin{10.5f, 10.5f};
constexpr Vec2 kEnd{30.5f, 10.5f};
constexpr float kDamage = 27.0f;

// A corridor along row 10 from the player's square (10, 10) with monsters in slots
// 1 to 3, parked off the line until a test places them.
std::unique_ptr<World> makeRange(const char* row10) {
    auto world = test::makeWorld({"MMM", row10}, 10, 9);
    world->actors[0]->position = kOrigin;
    for (std::int32_t i = 1; i < world->actorCount; ++i) {
        world->actors[i]->position = Vec2{60.5f, 60.5f};
    }
    return world;
}

void place(World& world, std::int32_t slot, float x) {
    world.actors[slot]->position = Vec2{x, 10.5f};
}

TEST(Shots, StrikesEveryActorBeforeTheWall) {
    auto world = makeRange("........#........");
    place(*world, 1, 15.5f);
    place(*world, 2, 13.5f);
    place(*world, 3, 19.5f);
    world->fireShot(kOrigin, kEnd, kDamage);
    EXPECT_FLOAT_EQ(world->actors[1]->health, 73.0f);
    EXPECT_FLOAT_EQ(world->actors[1]->hitTimer, 10.0f);
    EXPECT_FLOAT_EQ(world->actors[2]->health, 73.0f);
    EXPECT_FLOAT_EQ(world->actors[3]->health, 100.0f) << "behind the wall";
    EXPECT_FLOAT_EQ(world->actors[3]->hitTimer, 0.0f);
}

TEST(Shots, NeverStrikesTheShooterOrAnActorStillShowingAHit) {
    auto world = makeRange("........#");
    place(*world, 1, 15.5f);
    world->actors[1]->hitTimer = 3.0f;
    place(*world, 2, 13.5f);
    world->fireShot(kOrigin, kEnd, kDamage);
    EXPECT_FLOAT_EQ(world->actors[0]->health, 100.0f);
    EXPECT_FLOAT_EQ(world->actors[0]->hitTimer, 0.0f);
    EXPECT_FLOAT_EQ(world->actors[1]->health, 100.0f);
    EXPECT_FLOAT_EQ(world->actors[1]->hitTimer, 3.0f);
    // Struck once, at the first step that reaches it, for all the steps after.
    EXPECT_FLOAT_EQ(world->actors[2]->health, 73.0f);
}

TEST(Shots, DeadMonsterIsStruckAndDoesNotStopTheShot) {
    auto world = makeRange("........#");
    place(*world, 1, 13.5f);
    world->actors[1]->health = 0.0f;
    place(*world, 2, 15.5f);
    world->fireShot(kOrigin, kEnd, kDamage);
    EXPECT_FLOAT_EQ(world->actors[1]->health, -27.0f);
    EXPECT_FLOAT_EQ(world->actors[1]->hitTimer, 10.0f);
    EXPECT_FLOAT_EQ(world->actors[2]->health, 73.0f);
}

TEST(Shots, PassesDoorsThatAreNotFullyClosed) {
    struct Case {
        float closure;
        float expectedHealth;
    };
    for (const Case c :
         {Case{200.0f, 73.0f}, Case{254.98f, 73.0f}, Case{254.99f, 100.0f}, Case{255.0f, 100.0f}}) {
        auto world = makeRange("...|.....#");
        world->cells[cellIndex(13, 10)].doorClosure = c.closure;
        place(*world, 1, 15.5f);
        world->fireShot(kOrigin, kEnd, kDamage);
        EXPECT_FLOAT_EQ(world->actors[1]->health, c.expectedHealth) << c.closure;
    }
}

TEST(Shots, WallProbedBesideAPassedDoorStillStopsTheShot) {
    // From inside the door's square the first block holds the door and the wall
    // behind it; only the door is kept out of the next steps' probes.
    auto world = makeRange(".|#");
    world->cells[cellIndex(11, 10)].doorClosure = 100.0f;
    place(*world, 1, 14.5f);
    world->actors[0]->position = Vec2{11.05f, 10.5f};
    world->fireShot(Vec2{11.05f, 10.5f}, Vec2{31.05f, 10.5f}, kDamage);
    EXPECT_FLOAT_EQ(world->actors[1]->health, 100.0f);
}

TEST(Shots, LineEndsAtTheLastSampleOrAtTheWallBeyondIt) {
    struct Case {
        const char* row;
        float x;
        float expectedHealth;
    };
    // The last sample lies 19 units out, at 29.5. With nothing solid the line ends
    // there; a wall met in the last step carries it on to the wall's face at 30.
    const std::vector<Case> cases = {
        {".....................", 29.5f, 73.0f},   {".....................", 29.75f, 73.0f},
        {".....................", 29.85f, 100.0f}, {".....................", 30.2f, 100.0f},
        {"....................#", 29.85f, 73.0f},
    };
    for (const Case& c : cases) {
        auto world = makeRange(c.row);
        place(*world, 1, c.x);
        world->fireShot(kOrigin, kEnd, kDamage);
        EXPECT_FLOAT_EQ(world->actors[1]->health, c.expectedHealth) << c.row << " " << c.x;
    }
}

TEST(Shots, ShotHitsActorNeedsTheSegmentToEnterTheBox) {
    auto world = makeRange(".");
    place(*world, 1, 15.5f);
    struct Case {
        std::string name;
        Vec2 from;
        Vec2 to;
        bool hit;
    };
    const std::vector<Case> cases = {
        {"through", {10.5f, 10.5f}, {20.5f, 10.5f}, true},
        {"from behind", {20.5f, 10.5f}, {10.5f, 10.5f}, true},
        {"from above", {15.5f, 5.5f}, {15.5f, 12.5f}, true},
        {"from below", {15.5f, 15.5f}, {15.5f, 8.5f}, true},
        {"stopping short", {10.5f, 10.5f}, {15.1f, 10.5f}, false},
        {"starting inside", {15.5f, 10.5f}, {20.5f, 10.5f}, false},
        {"passing beside", {10.5f, 10.85f}, {20.5f, 10.85f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world->shotHitsActor(c.from, c.to, 1), c.hit) << c.name;
    }
}

} // namespace
} // namespace failsafe
