/*
 * Drives a whole game through held keys, mouse counts and the fire button, then compares the
 * player's motion, view, shots, door use and death with worked-out numbers. Input is set on the
 * headless platform, and time passes either through whole frames on the platform's clock or
 * through direct calls to updatePlaying with a step in seconds. Each start builds a new Game, but
 * the platform belongs to the fixture and lives through a whole test, so loops over cases release
 * the keys before the next start. Expected values count in ticks, 75 to the second.
 */
#include "shell/game_fixture.h"
#include "world/map_codes.h"

#include <cmath>
#include <string>
#include <vector>

namespace failsafe {
namespace {

using test::kSixtieth;

class PlayerControl : public test::GameFixture {
protected:
    // Unlike tap, this runs no frame and leaves the keys down until the test releases them.
    void hold(const std::vector<std::int32_t>& keys) {
        for (const std::int32_t key : keys) {
            platform.setKey(key, true);
        }
    }
};

// Each case runs for 1.5 seconds of game time: 90 frames at 1/60, 45 at 1/30 and 216 at 1/144. At
// top speed that is at most 4.5 map units, so the player never reaches a wall of the room, which
// would spoil the velocity.
TEST_F(PlayerControl, MovementKeysSettleAtTopSpeedAlongTheirDirectionAtAnyFrameRate) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> keys;
        double frame;
        Vec2 velocity; // after 1.5 seconds, map units per 1/60 second
    };
    // Two directions together must not be faster than one: each component is about 0.0354, which
    // makes a combined speed of 0.05 again.
    const float diagonal = 0.05f * std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {"W", {VkW}, kSixtieth, {0.0f, -0.05f}},
        {"W at 30 frames a second", {VkW}, 1.0 / 30.0, {0.0f, -0.05f}},
        {"W at 144 frames a second", {VkW}, 1.0 / 144.0, {0.0f, -0.05f}},
        {"S", {VkS}, kSixtieth, {0.0f, 0.05f}},
        {"A steps left", {VkA}, kSixtieth, {-0.05f, 0.0f}},
        {"D steps right", {VkD}, kSixtieth, {0.05f, 0.0f}},
        {"W and A", {VkW, VkA}, kSixtieth, {-diagonal, -diagonal}},
        {"S and D", {VkS, VkD}, 1.0 / 30.0, {diagonal, diagonal}},
        {"arrows do nothing in play", {VkUp, VkLeft, VkDown, VkRight}, kSixtieth, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(start(test::emptyRoom()));
        hold(c.keys);
        // Rounding matters because 1.5 divided by an inexact frame length can land just below the
        // whole number, and a plain cast would lose a frame.
        runFrames(static_cast<std::int32_t>(std::lround(1.5 / c.frame)), c.frame);
        EXPECT_NEAR(game->velocity.x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(game->velocity.y, c.velocity.y, 1e-5f);
        platform.releaseAllKeys();
    }
}

TEST_F(PlayerControl, OppositeKeysCancelAndLeaveThePlayerWhereHeStands) {
    for (const std::vector<std::int32_t>& keys :
         {std::vector<std::int32_t>{VkW, VkS}, std::vector<std::int32_t>{VkA, VkD},
          std::vector<std::int32_t>{VkW, VkS, VkA, VkD}}) {
        SCOPED_TRACE(keys.size());
        ASSERT_TRUE(start(test::emptyRoom()));
        hold(keys);
        runFrames(30);
        EXPECT_EQ(game->velocity.x, 0.0f);
        EXPECT_EQ(game->velocity.y, 0.0f);
        EXPECT_EQ(game->position.x, kStartPosition.x);
        EXPECT_EQ(game->position.y, kStartPosition.y);
        platform.releaseAllKeys();
    }
}

// Runs the same 45 frames twice from a fresh start, first with the one key and then with both side
// steps added. The results must match exactly, without a tolerance.
TEST_F(PlayerControl, SideStepsHeldTogetherLeaveForwardAndBackwardMotionAsItIs) {
    struct Case {
        std::int32_t alone;
        float direction; // sign of the velocity along y
    };
    for (const Case c : {Case{VkW, -1.0f}, Case{VkS, 1.0f}}) {
        ASSERT_TRUE(start(test::emptyRoom()));
        hold({c.alone});
        runFrames(45);
        const Vec2 velocity = game->velocity;
        const Vec2 position = game->position;
        // The second start would otherwise begin with the key of the first run still down.
        platform.releaseAllKeys();

        ASSERT_TRUE(start(test::emptyRoom()));
        hold({c.alone, VkA, VkD});
        runFrames(45);
        EXPECT_EQ(game->velocity.x, velocity.x);
        EXPECT_EQ(game->velocity.y, velocity.y);
        EXPECT_EQ(game->position.x, position.x);
        EXPECT_EQ(game->position.y, position.y);
        // Rules out that the two runs agree merely because neither moved.
        EXPECT_GT(game->velocity.y * c.direction, 0.04f);
        platform.releaseAllKeys();
    }
}

// A positive count lowers the angle by 0.0075, so -4 counts raise it by 0.03. The turn is spread
// over frames, so two seconds pass before the total is read, and it must not depend on the frame
// length.
TEST_F(PlayerControl, OneMouseCountTurnsTheViewByThreeQuartersOfAHundredthRadianInAll) {
    struct Case {
        std::int32_t counts;
        double frame;
        float turn; // change of angle once the turn has died away
    };
    const std::vector<Case> cases = {{1, kSixtieth, -0.0075f},
                                     {1, 1.0 / 30.0, -0.0075f},
                                     {1, 1.0 / 200.0, -0.0075f},
                                     {-4, kSixtieth, 0.03f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counts);
        SCOPED_TRACE(c.frame);
        ASSERT_TRUE(start(test::emptyRoom()));
        platform.addMouseMotion(c.counts);
        runFrames(static_cast<std::int32_t>(std::lround(2.0 / c.frame)), c.frame);
        EXPECT_NEAR(game->angle - kStartAngle, c.turn, 5e-6f);
        EXPECT_EQ(game->position.x, kStartPosition.x);
    }
}

// At 1.5 ticks a frame, thirty ticks take 20 frames, hence shots at 0, 20 and 40. The flash shows
// in frames 0, 1.5, 3 and 4.5 ticks after a shot; the next comes at 6, past the five. The button
// goes up at frame 50, so none follows at 60.
TEST_F(PlayerControl, AHeldButtonFiresEveryThirtyTicksAndShowsTheFlashForTheFirstFive) {
    ASSERT_TRUE(start());
    Actor& monster = *world().actors[1];
    platform.setButton(true);
    std::vector<std::int32_t> shots;
    std::vector<std::int32_t> flashes;
    // 0.02 second is exactly 1.5 ticks in floats, so the cooldown runs out to exactly 0.
    for (std::int32_t frame = 0; frame < 70; ++frame) {
        if (frame == 50) {
            platform.setButton(false);
        }
        const float cooldown = game->fireCooldown;
        game->updatePlaying(0.02f);
        // The cooldown otherwise only runs down, so a rise marks a shot.
        if (game->fireCooldown > cooldown) {
            shots.push_back(frame);
        }
        if (game->firing) {
            flashes.push_back(frame);
        }
        if (frame == 0) {
            // The shot runs 20 units along the view, into the monster ahead.
            EXPECT_FLOAT_EQ(monster.health, 73.0f);
        }
    }
    EXPECT_EQ(shots, (std::vector<std::int32_t>{0, 20, 40}));
    EXPECT_EQ(flashes, (std::vector<std::int32_t>{0, 1, 2, 3, 20, 21, 22, 23, 40, 41, 42, 43}));
    // Three hits of 27 leave 19, so the monster is alive throughout.
    EXPECT_FLOAT_EQ(monster.health, 100.0f - 3 * 27.0f);
}

// The angle grows from higher x toward lower y. Looking that way from y 50.68, the point lies at
// 49.98, in square 49; from 50.72 it lies at 50.02, still in the player's own square. On the
// diagonal each axis moves by about 0.495, from (50.8, 50.2) to (51.295, 49.705).
TEST_F(PlayerControl, SpaceUsesTheSquareHoldingThePointSevenTenthsAhead) {
    // Doors all around a floor square, so that the door that opens names the square
    // used; none opens when the point lies in the player's own square.
    const std::vector<std::uint8_t> level =
        test::mapCodes({"#####", "#---#", "#-.-#", "#---#", "#####"}, 48, 48);
    struct Case {
        const char* name;
        Vec2 position;
        float angle;
        std::int32_t usedX; // -1: no door
        std::int32_t usedY;
    };
    const float quarter = 0.78539819f;
    const std::vector<Case> cases = {
        {"ahead from the centre", {50.5f, 50.5f}, kStartAngle, 50, 49},
        {"just reaching the square ahead", {50.5f, 50.68f}, kStartAngle, 50, 49},
        {"short of the square ahead", {50.5f, 50.72f}, kStartAngle, -1, -1},
        {"diagonal neighbour", {50.8f, 50.2f}, quarter, 51, 49},
        {"facing higher x", {50.5f, 50.5f}, 0.0f, 51, 50},
        {"facing lower x", {50.2f, 50.5f}, 2.0f * kStartAngle, 49, 50},
        {"facing higher y", {50.5f, 50.5f}, -kStartAngle, 50, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(start(level));
        game->position = c.position;
        game->angle = c.angle;
        platform.setKey(VkSpace, true);
        game->updatePlaying(static_cast<float>(kSixtieth));
        platform.releaseAllKeys();

        std::vector<std::int32_t> opened;
        for (std::int32_t i = 0; i < world().doorCount; ++i) {
            if (world().doors[i].openTimer != 0) {
                opened.push_back(world().doors[i].cellIndex);
            }
        }
        const std::vector<std::int32_t> expected =
            c.usedX < 0 ? std::vector<std::int32_t>{}
                        : std::vector<std::int32_t>{cellIndex(c.usedX, c.usedY)};
        // Comparing the whole list also catches a second door set moving.
        EXPECT_EQ(opened, expected);
    }
}

TEST_F(PlayerControl, TheSelfDestructSwitchKillsThePlayerWhoseViewFadesToDark) {
    std::vector<std::uint8_t> level = test::emptyRoom();
    // The level has to be changed before start, which writes it to the data folder that the game
    // loads.
    level[cellIndex(50, 49)] = SelfDestructCode; // right ahead
    ASSERT_TRUE(start(level));
    constexpr double kFrame = 0.01;

    tap({VkSpace}, kFrame);
    EXPECT_EQ(world().radioIndex, 2);
    EXPECT_EQ(game->health, 0.0f);
    EXPECT_EQ(game->brightness, 1.0f);

    // From now on the keys and the mouse do nothing.
    hold({VkW, VkA, VkSpace});
    platform.addMouseMotion(40);
    platform.setButton(true);
    const Vec2 position = game->position;
    const float angle = game->angle;

    runFrames(26, kFrame);
    // A frame of 0.01 second is 0.75 ticks and takes 0.0375 off the brightness, so 26 frames leave
    // 0.025. The 27th would go below zero and has to stop at exactly 0.
    EXPECT_NEAR(game->brightness, 1.0f - 26 * 0.0375f, 1e-5f);
    runFrames(1, kFrame); // 0.27 second after death
    EXPECT_EQ(game->brightness, 0.0f);
    runFrames(5, kFrame);
    EXPECT_EQ(game->brightness, 0.0f);

    EXPECT_EQ(game->position.x, position.x);
    EXPECT_EQ(game->position.y, position.y);
    EXPECT_EQ(game->angle, angle);
    // With the button held since death, a cooldown still at 0 shows that no shot was made.
    EXPECT_EQ(game->fireCooldown, 0.0f);
    EXPECT_FALSE(game->firing);
    EXPECT_EQ(game->health, 0.0f);
    // At brightness 0 only the red of the game palette is left.
    for (std::int32_t i = 0; i < kPaletteSize; ++i) {
        EXPECT_EQ(platform.display().palette()[i].green, 0) << i;
        EXPECT_EQ(platform.display().palette()[i].blue, 0) << i;
        EXPECT_EQ(platform.display().palette()[i].red, game->renderer->display.paletteRgb[i * 3]) << i;
    }
}

// Actor 0 is the player's record. It keeps the position from before the frame's own move, so it
// trails game->position by one frame while he walks.
TEST_F(PlayerControl, ThePlayersRecordHoldsWhereTheFrameFoundHim) {
    ASSERT_TRUE(start());
    platform.setKey(VkW, true);
    runFrames(30);
    const Vec2 before = game->position;
    runFrame();
    EXPECT_EQ(world().actors[0]->position.x, before.x);
    EXPECT_EQ(world().actors[0]->position.y, before.y);
    // Without movement in that last frame, the old and new positions would be equal and the checks
    // above would prove nothing.
    EXPECT_LT(game->position.y, before.y);
}

} // namespace
} // namespace failsafe
