/*
 * Drives doors and switches through World::useAt and World::updateDoors and reads the results from
 * the world's tables. A door's state is split: its closure, from 255 when shut down to about 20
 * when open, sits in its Cell, while its speed, timer and lock sit in a DoorRecord that names the
 * cell. useAt starts the motion by setting speed -2 and timer 1, and each updateDoors call then
 * moves the door, counts its open time or starts it closing. Tests that begin in mid-motion must
 * set both halves.
 */
#include "support/fixtures.h"
#include "world/world.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace failsafe {
namespace {

// Along row 10 from column 10: an open-able door, two security doors, the
// emergency power switch, the self-destruct switch and another door.
std::unique_ptr<World> makeMissionLevel() {
    // Doors are recorded from left to right, so doors[0] in the tests below is the one at (10,
    // 10).
    return test::makeWorld({"|=!EX-"}, 10, 10);
}

const DoorRecord& doorAt(const World& world, std::int32_t cellIndex) {
    for (std::int32_t i = 0; i < world.doorCount; ++i) {
        if (world.doors[i].cellIndex == cellIndex) {
            return world.doors[i];
        }
    }
    // No test expects 99, so a lookup that finds no door shows up as a failed comparison instead
    // of a read outside the table. It is static because the function returns a reference.
    static const DoorRecord missing{-1, 99, 99, 99};
    return missing;
}

TEST(Doors, UseOpensADoorRestingClosed) {
    auto world = makeMissionLevel();
    world->useAt(10, 10);
    const DoorRecord& door = doorAt(*world, cellIndex(10, 10));
    EXPECT_EQ(door.speed, -2);
    EXPECT_EQ(door.openTimer, 1);
    // The other plain door stays at rest, so a use affects the door it is aimed at and not its
    // like.
    EXPECT_EQ(doorAt(*world, cellIndex(15, 10)).speed, 0);
}

TEST(Doors, UseOffTheGridChangesNothing) {
    // (128, 5) and (-1, 7) would land on (0, 6) and (127, 6) if taken as a cell index.
    auto world = test::makeWorld({"|"}, 0, 6);
    // The cell is copied and a record added by hand, so that both squares a wrapped index could
    // reach hold a door that is ready to open.
    world->cells[cellIndex(127, 6)] = world->cells[cellIndex(0, 6)];
    world->doors[world->doorCount++] = DoorRecord{cellIndex(127, 6), 0, 0, 0};
    for (const auto& square :
         std::vector<std::pair<std::int32_t, std::int32_t>>{{128, 5}, {-1, 7}, {-1, 0}, {0, -1}, {5, 128}}) {
        world->useAt(square.first, square.second);
    }
    EXPECT_EQ(doorAt(*world, cellIndex(0, 6)).openTimer, 0);
    EXPECT_EQ(doorAt(*world, cellIndex(127, 6)).openTimer, 0);
}

// Any door with a running timer is left as it is: a use neither reverses it nor restarts its open
// time.
TEST(Doors, MovingDoorIgnoresUse) {
    struct Case {
        std::string state;
        std::int32_t speed;
        std::int32_t openTimer;
    };
    const std::vector<Case> cases = {{"opening", -2, 1}, {"open", -2, 40}, {"closing", 2, 1}};
    for (const Case& c : cases) {
        auto world = makeMissionLevel();
        DoorRecord& door = world->doors[0];
        door.speed = c.speed;
        door.openTimer = c.openTimer;
        world->useAt(10, 10);
        EXPECT_EQ(door.speed, c.speed) << c.state;
        EXPECT_EQ(door.openTimer, c.openTimer) << c.state;
    }
}

TEST(Doors, SecurityDoorsOpenOnlyAfterEmergencyPower) {
    auto world = makeMissionLevel();
    world->useAt(11, 10);
    world->useAt(12, 10);
    EXPECT_EQ(doorAt(*world, cellIndex(11, 10)).openTimer, 0);
    EXPECT_EQ(doorAt(*world, cellIndex(12, 10)).openTimer, 0);

    // Clearing the flag first makes the 1 checked below the switch's own doing.
    world->radioPending = 0;
    world->useAt(13, 10);
    EXPECT_EQ(world->cells[cellIndex(13, 10)].textureId, Switch2);
    EXPECT_EQ(world->radioIndex, 1);
    EXPECT_EQ(world->objectiveIndex, 1);
    EXPECT_EQ(world->radioPending, 1);
    // One switch unlocks both security doors and repaints them, while the plain door checked
    // afterwards keeps its texture.
    for (const std::int32_t cell : {cellIndex(11, 10), cellIndex(12, 10)}) {
        EXPECT_EQ(doorAt(*world, cell).locked, 0) << cell;
        EXPECT_EQ(world->cells[cell].textureId, Door3) << cell;
    }
    EXPECT_EQ(world->cells[cellIndex(10, 10)].textureId, Door1);

    world->useAt(12, 10);
    EXPECT_EQ(doorAt(*world, cellIndex(12, 10)).speed, -2);
    EXPECT_EQ(doorAt(*world, cellIndex(12, 10)).openTimer, 1);
}

TEST(Doors, SwitchAdvancesTheMissionOnlyOnce) {
    auto world = makeMissionLevel();
    world->useAt(13, 10);
    world->radioPending = 0;
    // With the old texture put back, the second use is seen to repaint the switch while the
    // mission and radio stay as they were. Being spent is therefore not judged by the texture.
    world->cells[cellIndex(13, 10)].textureId = Switch1;
    world->useAt(13, 10);
    EXPECT_EQ(world->cells[cellIndex(13, 10)].textureId, Switch2);
    EXPECT_EQ(world->radioPending, 0);
    EXPECT_EQ(world->radioIndex, 1);

    world->useAt(14, 10);
    EXPECT_EQ(world->cells[cellIndex(14, 10)].textureId, Switch2);
    EXPECT_EQ(world->radioIndex, 2);
    EXPECT_EQ(world->objectiveIndex, 2);
    EXPECT_EQ(world->radioPending, 1);
    world->radioPending = 0;
    world->useAt(14, 10);
    EXPECT_EQ(world->radioPending, 0);
    EXPECT_EQ(world->radioIndex, 2);
}

TEST(Doors, SwitchesDoNotCheckTheMissionStage) {
    auto world = makeMissionLevel();
    world->useAt(14, 10);
    // The index jumps straight to 2 and falls back to 1 below, so each switch sets its own stage
    // instead of adding one to the current stage.
    EXPECT_EQ(world->radioIndex, 2);
    world->useAt(13, 10);
    EXPECT_EQ(world->radioIndex, 1);
    EXPECT_EQ(world->objectiveIndex, 1);
    EXPECT_EQ(doorAt(*world, cellIndex(11, 10)).locked, 0);
}

TEST(Doors, LimitsAreTestedOneTickAhead) {
    struct Case {
        std::string name;
        float closure;
        std::int32_t speed;
        std::int32_t openTimer;
        float step;
        float expectedClosure;
        std::int32_t expectedSpeed;
        std::int32_t expectedTimer;
    };
    // The limit test adds the bare speed, while the move adds speed times step. From 21.5 the test
    // gives 19.5, below 20, so the door snaps to 19.99 whatever the step. From 22.5 it gives 20.5,
    // so the door moves by 2 * 2.5 to 17.5. Closing works the same way: 253 + 2 is not above 255,
    // so a step of 2.5 carries the door to 258, and the next update settles it at 255. The open
    // timer gains one per update, not per step.
    const std::vector<Case> cases = {
        {"resting closed", 255.0f, 0, 0, 2.5f, 255.0f, 0, 0},
        {"starts opening", 255.0f, -2, 1, 1.0f, 253.0f, -2, 1},
        {"opens fully whatever the step", 21.5f, -2, 1, 0.5f, 19.99f, -2, 2},
        {"opens fully on a long frame", 21.5f, -2, 1, 2.5f, 19.99f, -2, 2},
        {"long frame overshoots the open limit", 22.5f, -2, 1, 2.5f, 17.5f, -2, 2},
        {"landing on 20 counts as open", 22.0f, -2, 1, 1.0f, 20.0f, -2, 2},
        {"stays open", 19.99f, -2, 149, 1.0f, 19.99f, -2, 150},
        {"starts closing after 150 frames", 19.99f, -2, 150, 1.0f, 19.99f, 2, 1},
        {"closes and rests", 254.0f, 2, 1, 1.0f, 255.0f, 0, 0},
        {"one tick short of closed", 253.0f, 2, 1, 1.0f, 255.0f, 2, 1},
        {"long frame overshoots closed", 253.0f, 2, 1, 2.5f, 258.0f, 2, 1},
        {"overshoot settles", 258.0f, 2, 1, 2.5f, 255.0f, 0, 0},
    };
    for (const Case& c : cases) {
        auto world = makeMissionLevel();
        DoorRecord& door = world->doors[0];
        float& closure = world->cells[door.cellIndex].doorClosure;
        closure = c.closure;
        door.speed = c.speed;
        door.openTimer = c.openTimer;
        world->updateDoors(c.step);
        EXPECT_FLOAT_EQ(closure, c.expectedClosure) << c.name;
        EXPECT_EQ(door.speed, c.expectedSpeed) << c.name;
        EXPECT_EQ(door.openTimer, c.expectedTimer) << c.name;
    }
}

TEST(Doors, DoorOpensStaysOpenAndClosesAgain) {
    auto world = makeMissionLevel();
    world->useAt(10, 10);
    const DoorRecord& door = world->doors[0];
    const float& closure = world->cells[door.cellIndex].doorClosure;
    std::int32_t updates = 0;
    // The limit of 1000 is shared by all three phases and ends the loop if a door never reaches
    // the awaited state.
    auto runUntil = [&](auto done) {
        while (!done() && updates < 1000) {
            world->updateDoors(1.0f);
            ++updates;
        }
    };
    // 255 down by 2 a tick to 21, then straight to the open limit.
    runUntil([&] { return closure <= 20.0f; });
    // From 255 to 21 takes 234 / 2 = 117 updates, and the next one snaps to 19.99 and counts as
    // the first open one.
    EXPECT_EQ(updates, 118);
    EXPECT_FLOAT_EQ(closure, 19.99f);
    EXPECT_EQ(door.openTimer, 2);
    runUntil([&] { return door.speed > 0; });
    // The timer goes from 2 to 150 in 148 updates, and one more turns the door round.
    EXPECT_EQ(updates, 118 + 149);
    runUntil([&] { return door.speed == 0; });
    // From 19.99, 117 updates reach 253.99. Another 2 would pass 255, so the 118th puts the door
    // to rest.
    EXPECT_EQ(updates, 118 + 149 + 118);
    EXPECT_FLOAT_EQ(closure, 255.0f);
    EXPECT_EQ(door.openTimer, 0);
}

TEST(Doors, ClosingDoorHoldsForALivingActorInTheDoorway) {
    struct Case {
        std::string name;
        float closure;
        Vec2 actorAt;
        float health;
        float expectedClosure;
    };
    // The door is the square (10, 10); the doorway reaches 0.3 beyond it.
    const std::vector<Case> cases = {
        {"in the square at 40", 40.0f, {10.5f, 10.5f}, 100.0f, 40.0f},
        {"in the square at 60", 60.0f, {10.5f, 10.5f}, 100.0f, 62.0f},
        {"reaching 50 holds", 48.0f, {10.5f, 10.5f}, 100.0f, 48.0f},
        {"passing 50 goes on", 49.0f, {10.5f, 10.5f}, 100.0f, 51.0f},
        {"dead", 40.0f, {10.5f, 10.5f}, 0.0f, 42.0f},
        {"just inside the margin", 40.0f, {9.75f, 10.5f}, 100.0f, 40.0f},
        {"on the margin", 40.0f, {10.5f, 9.7f}, 100.0f, 42.0f},
        {"beyond the far margin", 40.0f, {11.35f, 10.5f}, 100.0f, 42.0f},
    };
    for (const Case& c : cases) {
        auto world = test::makeWorld({"|...", "...M"}, 10, 10);
        Actor& monster = *world->actors[1];
        monster.position = c.actorAt;
        monster.health = c.health;
        DoorRecord& door = world->doors[0];
        float& closure = world->cells[door.cellIndex].doorClosure;
        closure = c.closure;
        door.speed = 2;
        door.openTimer = 1;
        world->updateDoors(1.0f);
        EXPECT_FLOAT_EQ(closure, c.expectedClosure) << c.name;
    }
}

TEST(Doors, PlayersRecordHoldsTheDoorOnLongFrames) {
    auto world = makeMissionLevel();
    world->actors[0]->position = Vec2{10.5f, 10.5f};
    DoorRecord& door = world->doors[0];
    float& closure = world->cells[door.cellIndex].doorClosure;
    closure = 40.0f;
    door.speed = 2;
    door.openTimer = 1;
    for (std::int32_t i = 0; i < 10; ++i) {
        world->updateDoors(2.5f);
    }
    // A single free update would have added 2 * 2.5 = 5. The speed is still 2, so the door waits
    // and does not reopen.
    EXPECT_FLOAT_EQ(closure, 40.0f);
    EXPECT_EQ(door.speed, 2);
}

} // namespace
} // namespace failsafe
