/*
 * Runs monsters for single frames of a thirtieth of a second and checks where they end up.
 * Actor::update turns the monster toward the player, walks it at one unit per second and lets the
 * world's collision rules correct the step. The player's position enters twice, as the target
 * given to update and as an obstacle in actor slot 0, so runFrame sets both.
 */
#include "support/fixtures.h"
#include "world/world.h"

#include <gtest/gtest.h>

namespace failsafe {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

// An open floor with one monster in slot 1 at (10.5, 10.5).
std::unique_ptr<World> makeMonsterRoom() {
    return test::makeWorld({"........", "........", "...M....", "........", "........"}, 7, 8);
}

void runFrame(World& world, const Vec2& player) {
    world.actors[0]->position = player;
    // Slot 0 is the player and is not updated. The others move in slot order, so each meets the
    // lower slots at their new places and the higher ones at their old places.
    for (std::int32_t i = 1; i < world.actorCount; ++i) {
        world.actors[i]->update(i, kFrame, world, player);
    }
}

TEST(Monster, StandsStillWithinOneUnitAndWalksBeyond) {
    struct Case {
        Vec2 player;
        float expectedX;
    };
    // At a distance of exactly 1 the monster stays. At 1.01 it takes the whole step of 1/30,
    // although that brings it closer than one unit.
    const Case cases[] = {
        {{11.5f, 10.5f}, 10.5f},
        {{11.51f, 10.5f}, 10.5f + kFrame},
        {{9.49f, 10.5f}, 10.5f - kFrame},
    };
    for (const Case& c : cases) {
        auto world = makeMonsterRoom();
        ASSERT_EQ(world->actorCount, 2);
        runFrame(*world, c.player);
        const Actor& monster = *world->actors[1];
        EXPECT_FLOAT_EQ(monster.position.x, c.expectedX) << c.player.x;
        EXPECT_FLOAT_EQ(monster.position.y, 10.5f) << c.player.x;
    }
}

TEST(Monster, WalksAtOneUnitPerSecondTowardThePlayer) {
    auto world = makeMonsterRoom();
    runFrame(*world, Vec2{13.5f, 14.5f});
    const Actor& monster = *world->actors[1];
    // The player is 3 across and 4 down, a distance of 5, so the direction is (3/5, 4/5).
    EXPECT_FLOAT_EQ(monster.velocity.x, 0.6f);
    EXPECT_FLOAT_EQ(monster.velocity.y, 0.8f);
    EXPECT_FLOAT_EQ(monster.position.x, 10.5f + kFrame * 0.6f);
    EXPECT_FLOAT_EQ(monster.position.y, 10.5f + kFrame * 0.8f);
}

TEST(Monster, DeadMonsterStaysWhileItsHitTimerRunsDown) {
    auto world = makeMonsterRoom();
    Actor& monster = *world->actors[1];
    monster.health = 0.0f;
    monster.hitTimer = 10.0f;
    runFrame(*world, Vec2{13.5f, 10.5f});
    EXPECT_FLOAT_EQ(monster.position.x, 10.5f);
    EXPECT_FLOAT_EQ(monster.position.y, 10.5f);
    // The timer loses 2.5 in a frame of this length, and it does so although the monster is dead.
    EXPECT_FLOAT_EQ(monster.hitTimer, 7.5f);
    runFrame(*world, Vec2{13.5f, 10.5f});
    EXPECT_FLOAT_EQ(monster.hitTimer, 5.0f);
}

TEST(Monster, SpentHitTimerIsLeftAlone) {
    auto world = makeMonsterRoom();
    Actor& monster = *world->actors[1];
    monster.hitTimer = -0.5f;
    runFrame(*world, Vec2{13.5f, 10.5f});
    // A timer below zero is neither lowered further nor reset to zero.
    EXPECT_FLOAT_EQ(monster.hitTimer, -0.5f);
}

TEST(Monster, StopsAtAWall) {
    auto world = test::makeWorld({"...#", ".M.#", "...#"}, 8, 9);
    Actor& monster = *world->actors[1];
    monster.position = Vec2{10.69f, 10.5f};
    runFrame(*world, Vec2{15.5f, 10.5f});
    // The step would end at about 10.723, so the body would reach 11.023, past the wall's face at
    // 11. It is set back to 11 - 0.3 = 10.7.
    EXPECT_FLOAT_EQ(monster.position.x, 10.7f);
    EXPECT_FLOAT_EQ(monster.velocity.x, 0.0f);
}

TEST(Monster, LowerSlotMovesFirstAndIsPushedBack) {
    auto world = test::makeWorld({"..........", ".MM.......", ".........."}, 9, 9);
    ASSERT_EQ(world->actorCount, 3);
    world->actors[1]->position = Vec2{10.5f, 10.5f};
    world->actors[2]->position = Vec2{11.0f, 10.5f};
    runFrame(*world, Vec2{16.5f, 10.5f});
    // Slot 1 walks into slot 2, which has not moved yet, and lands 0.6 short of it;
    // slot 2 then walks on freely.
    EXPECT_FLOAT_EQ(world->actors[1]->position.x, 10.4f);
    // Once slot 1 is back at 10.4, slot 2 steps to 11.033 and is more than 0.6 away, so nothing
    // pushes it. Moving slot 2 first would have given other positions.
    EXPECT_FLOAT_EQ(world->actors[1]->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(world->actors[2]->position.x, 11.0f + kFrame);
    EXPECT_FLOAT_EQ(world->actors[2]->velocity.x, 1.0f);
}

} // namespace
} // namespace failsafe
