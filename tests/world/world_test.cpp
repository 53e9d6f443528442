/*
 * Checks what a new World holds, what the cell accessors answer on and off the grid, and what a
 * monster's reset leaves alone. The accessor tests compare addresses, not contents, so a real cell
 * that merely looks like outsideCell cannot pass for it.
 */
#include "support/fixtures.h"
#include "world/world.h"

#include <cstring>
#include <gtest/gtest.h>

namespace failsafe {
namespace {

TEST(World, NewWorldHasThePlayersRecordAndTheFirstMessage) {
    World world;
    EXPECT_EQ(world.actorCount, 1);
    // A fatal check, because the lines below read through the pointer.
    ASSERT_NE(world.actors[0], nullptr);
    EXPECT_FLOAT_EQ(world.actors[0]->position.x, 0.0f);
    EXPECT_FLOAT_EQ(world.actors[0]->position.y, 0.0f);
    EXPECT_FLOAT_EQ(world.actors[0]->health, 100.0f);
    EXPECT_EQ(world.radioPending, 1);
    EXPECT_EQ(world.radioIndex, 0);
    EXPECT_EQ(world.objectiveIndex, 0);
    // Every page ends in a blank, which the typing wraps at, and the last objective
    // names the quit key; the last radio message breaks its lines with '@'.
    for (const auto* texts : {&world.objectiveTexts, &world.radioTexts}) {
        for (const auto& text : *texts) {
            const std::size_t length = std::strlen(text.data());
            // Also fatal: with an empty text, length - 1 would wrap round and index far outside
            // the array.
            ASSERT_GT(length, 0u);
            EXPECT_EQ(text[length - 1], ' ');
        }
    }
    EXPECT_NE(std::strstr(world.objectiveTexts[2].data(), "F12"), nullptr);
    EXPECT_NE(std::strstr(world.radioTexts[2].data(), "@@"), nullptr);
}

TEST(World, AccessorsAnswerOffGridWithTheOutsideCell) {
    const auto world = test::makeWorld({"#."}, 0, 0);
    struct Probe {
        std::int32_t x;
        std::int32_t y;
    };
    // Both coordinates need their own check. Counted as y * 128 + x, (128, 5) comes to 768, a
    // valid index that belongs to (0, 6).
    for (const Probe p : {Probe{-1, 0}, Probe{0, 128}, Probe{128, 5}, Probe{0, -1}}) {
        EXPECT_EQ(&world->cellAt(p.x, p.y), &world->outsideCell) << p.x << "," << p.y;
    }
    EXPECT_EQ(&world->cellAt(127, 127), &world->cells[16383]);
    EXPECT_EQ(&world->cellByIndex(-1), &world->outsideCell);
    EXPECT_EQ(&world->cellByIndex(16384), &world->outsideCell);
    EXPECT_EQ(&world->cellByIndex(0), &world->cells[0]);
    EXPECT_EQ(world->outsideCell.kind, CellKind::Void);
}

TEST(World, SeenCellAtHidesUnseenSquares) {
    auto world = test::makeWorld({"#."}, 0, 0);
    // The fixture leaves squares unseen, so the wall at (0, 0) is hidden until its seen flag is
    // set.
    EXPECT_EQ(&world->seenCellAt(0, 0), &world->outsideCell);
    world->cells[0].seen = 1;
    EXPECT_EQ(&world->seenCellAt(0, 0), &world->cells[0]);
    EXPECT_EQ(world->seenCellAt(0, 0).kind, CellKind::Wall);
}

TEST(World, ResetRestsMotionAndKeepsBody) {
    Monster monster;
    monster.position = Vec2{3.0f, 4.0f};
    monster.velocity = Vec2{0.6f, 0.8f};
    monster.hitTimer = 4.0f;
    monster.health = 46.0f;
    // Velocity and hit timer go to zero, while position and the reduced health of 46 stay, so a
    // reset neither moves nor heals a monster.
    EXPECT_TRUE(monster.reset());
    EXPECT_FLOAT_EQ(monster.velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(monster.velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(monster.hitTimer, 0.0f);
    EXPECT_FLOAT_EQ(monster.position.x, 3.0f);
    EXPECT_FLOAT_EQ(monster.health, 46.0f);
}

} // namespace
} // namespace failsafe
