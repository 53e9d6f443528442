/*
 * Tests the soak from the inside out: its random numbers, the checker that looks over the game
 * after a frame, and whole runs made from a seed. SoakChecker is built from a started game and
 * remembers what it saw, so the order of check calls matters, and so does the mode passed with
 * each. The checker tests load a small room with a door and spoil the game by hand, while the run
 * tests play the committed data and look at the outcome. That outcome is a pass flag, a failure
 * text, a frame count and a final state line.
 */
#include "replay/soak.h"
#include "shell/game_fixture.h"
#include "support/fixtures.h"
#include "tools/state_line.h"
#include "world/map_codes.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace failsafe {
namespace {

// Fixes the numbers themselves, not just their spread: if the sequence changed, a known seed would
// no longer replay the same run.
TEST(SoakRandom, GivesTheReferenceSplitmix64Sequence) {
    SoakRandom random(0);
    EXPECT_EQ(random.next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(random.next(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(random.next(), 0x06C45D188009454Full);
}

TEST(SoakRandom, DrawsStayInTheirRanges) {
    SoakRandom random(99);
    for (std::int32_t i = 0; i < 10000; ++i) {
        const std::int32_t value = random.between(-3, 4);
        // Both ends of between can be drawn, so -3 and 4 are allowed; unit can give 0 but must
        // stay below 1.
        ASSERT_GE(value, -3);
        ASSERT_LE(value, 4);
        const double unit = random.unit();
        ASSERT_GE(unit, 0.0);
        ASSERT_LT(unit, 1.0);
    }
}

// The default test room with a door in its north wall, so that door rules can break.
std::vector<std::uint8_t> roomWithDoor() {
    std::vector<std::uint8_t> codes = test::defaultTestLevel();
    // The map code is set before the level is loaded, so the door comes into being the way a real
    // one does.
    codes[cellIndex(48, 40)] = DoorAlongXCode;
    return codes;
}

// One way to spoil a game that has just passed the check, and a part of the complaint it must
// cause.
struct BrokenRule {
    const char* name;
    std::function<void(Game&)> breakIt;
    const char* message; // a part of the failure it must produce
};

// Needs a started game whose level has a door. The reference points into the current world, so it
// is fetched anew at each use.
DoorRecord& firstDoor(Game& game) {
    return game.world->doors[0];
}

// The closure is kept in the map cell and not in the door record; the record's cellIndex leads to
// it. Low values are open and high ones closed.
float& firstDoorClosure(Game& game) {
    return game.world->cells[firstDoor(game).cellIndex].doorClosure;
}

// Many rows sit just past a limit: a closure of 16.9 or 258.5 against 17..258, a timer of 151
// against 150. The half-open door has a closure well inside the range and is wrong only because a
// door of speed 0 may not rest there.
const std::vector<BrokenRule>& brokenRules() {
    // As constants these can be read in the lambdas without a capture, so the static table holds
    // no reference to a local that is gone after the first call.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    static const std::vector<BrokenRule> rules = {
        {"player position NaN", [](Game& g) { g.position.y = nan; }, "not finite"},
        {"player velocity infinite", [](Game& g) { g.velocity.x = infinity; }, "not finite"},
        {"angle NaN", [](Game& g) { g.angle = nan; }, "not finite"},
        {"angular velocity NaN", [](Game& g) { g.angularVelocity = nan; }, "not finite"},
        {"player at x 128", [](Game& g) { g.position.x = 128.0f; }, "player at (128, 50.5) is off the grid"},
        {"player at y below 0", [](Game& g) { g.position.y = -0.01f; }, "off the grid"},
        {"monster NaN", [](Game& g) { g.world->actors[1]->position.x = nan; }, "monster 1"},
        {"monster off the grid", [](Game& g) { g.world->actors[1]->position.y = 128.5f; }, "monster 1 at"},
        {"actor count changed", [](Game& g) { --g.world->actorCount; }, "actorCount is 1, was 2"},
        {"health NaN", [](Game& g) { g.health = nan; }, "not finite"},
        {"brightness infinite", [](Game& g) { g.brightness = -infinity; }, "not finite"},
        {"no such mode", [](Game& g) { g.mode = static_cast<GameMode>(7); }, "mode 7 is no game mode"},
        {"closure far below open", [](Game& g) { firstDoorClosure(g) = 16.9f; }, "outside 17..258"},
        {"closure far above closed", [](Game& g) { firstDoorClosure(g) = 258.5f; }, "outside 17..258"},
        {"door resting half open", [](Game& g) { firstDoorClosure(g) = 100.0f; }, "rests (speed 0)"},
        {"door of speed 1", [](Game& g) { firstDoor(g).speed = 1; }, "none of -2, 0, 2"},
        {"open timer past 150",
         [](Game& g) {
             // -2 is one of the allowed speeds, so the complaint must be about the timer, which is
             // one above its limit.
             firstDoor(g).speed = -2;
             firstDoor(g).openTimer = 151;
         },
         "outside 0..150"},
        {"opening past open while it closes",
         [](Game& g) {
             // A closure of 18 is accepted once at speed -2, as the overshoot test below shows. At
             // speed 2 the same closure must be refused at once.
             firstDoor(g).speed = 2;
             firstDoor(g).openTimer = 1;
             firstDoorClosure(g) = 18.0f;
         },
         "past its limit"},
    };
    return rules;
}

class SoakChecks : public test::GameFixture {};

TEST_F(SoakChecks, UntouchedGamePassesAndEachBrokenRuleIsNamed) {
    for (const BrokenRule& rule : brokenRules()) {
        SCOPED_TRACE(rule.name);
        // The game starts afresh for each rule, so the damage of one does not reach the next.
        ASSERT_TRUE(start(roomWithDoor()));
        ASSERT_TRUE(runFrame());
        SoakChecker checker(*game);
        ASSERT_TRUE(runFrame());
        std::string failure;
        // The check must pass first; only then does the failure below come from the broken rule.
        // No frame runs in between, so the game cannot mend or change the value.
        ASSERT_TRUE(checker.check(*game, GameMode::Playing, failure)) << failure;
        rule.breakIt(*game);
        EXPECT_FALSE(checker.check(*game, GameMode::Playing, failure));
        EXPECT_NE(failure.find(rule.message), std::string::npos) << failure;
    }
}

TEST_F(SoakChecks, DoorMayOvershootForOneUpdateOnly) {
    ASSERT_TRUE(start(roomWithDoor()));
    SoakChecker checker(*game);
    firstDoor(*game).speed = -2;
    firstDoor(*game).openTimer = 1;
    // 18 is within 17..258 but already counts as past the open limit, which a door may be for a
    // single update.
    firstDoorClosure(*game) = 18.0f;
    std::string failure;
    EXPECT_TRUE(checker.check(*game, GameMode::Playing, failure)) << failure;
    // The mode argument alone marks this as a frame without play, since the game's own mode is
    // left as it was. The call must not count as an update, so the next Playing check is the
    // second one and fails.
    EXPECT_TRUE(checker.check(*game, GameMode::PdaShown, failure))
        << "no update while the PDA is up: " << failure;
    EXPECT_FALSE(checker.check(*game, GameMode::Playing, failure));
    EXPECT_NE(failure.find("second update"), std::string::npos) << failure;
}

TEST_F(SoakChecks, WorldThatMovesInFramesThatDoNotPlayIsCaught) {
    const std::vector<std::pair<const char*, std::function<void(Game&)>>> moves = {
        {"player", [](Game& g) { g.position.x += 0.01f; }},
        {"monster", [](Game& g) { g.world->actors[1]->position.y += 0.01f; }},
        {"door",
         [](Game& g) {
             firstDoor(g).speed = -2;
             firstDoor(g).openTimer = 1;
             // Opening lowers the closure by 2, matching the speed, so the step is an ordinary one
             // in a played frame.
             firstDoorClosure(g) -= 2.0f;
         }},
    };
    for (const auto& [what, move] : moves) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(start(roomWithDoor()));
        SoakChecker checker(*game);
        move(*game);
        std::string failure;
        EXPECT_TRUE(checker.check(*game, GameMode::Playing, failure))
            << "a played frame may move it: " << failure;
        // A second move is needed because the first has already been accepted; this one gives the
        // check without play a fresh change to catch.
        move(*game);
        game->mode = GameMode::PdaShown;
        EXPECT_FALSE(checker.check(*game, GameMode::PdaShown, failure));
        EXPECT_NE(failure.find("does not play"), std::string::npos) << failure;
    }
}

// FAILSAFE_SOURCE_DIR must be defined by the build and name the source folder.
const DataFolder kCommittedData(std::string(FAILSAFE_SOURCE_DIR) + "/data");

class SoakRun : public testing::Test {
protected:
    test::TempDir dir;
};

TEST_F(SoakRun, SameSeedGivesTheSameRunAndAnotherSeedAnother) {
    const SoakOutcome first = runSoak(20240611, 20000, kCommittedData);
    const SoakOutcome again = runSoak(20240611, 20000, kCommittedData);
    ASSERT_TRUE(first.passed) << first.failure;
    EXPECT_EQ(first.framesRun, 20000);
    // The final state stands for the whole run here: had the two runs parted on the way, their
    // last figures would most likely differ.
    EXPECT_EQ(first.finalState, again.finalState);
    // A shorter run is enough to tell two seeds apart.
    EXPECT_NE(runSoak(20240612, 1000, kCommittedData).finalState,
              runSoak(20240611, 1000, kCommittedData).finalState);
}

TEST_F(SoakRun, GameThatCannotStartFails) {
    // A game that does not start is a failure here, while runReplay ends with exit code 0 in the
    // same case.
    const SoakOutcome outcome = runSoak(1, 10, dir.data("missing"));
    EXPECT_FALSE(outcome.passed);
    EXPECT_EQ(outcome.failure, "the game could not start");
}

// The committed level with its outer ring, the squares inside it and a broad cross
// through the start room turned to floor, so that the player can walk to every
// edge; the monsters stay, and four more stand in the corners of the grid.
std::vector<std::uint8_t> openRingLevel(std::vector<std::uint8_t> codes) {
    // Makes every index below valid: a short map is filled up with 0 and a long one cut off. The
    // codes are passed by value, so the caller's copy stays as it is.
    codes.resize(kCellCount, 0);
    for (std::int32_t y = 0; y < kGridSize; ++y) {
        for (std::int32_t x = 0; x < kGridSize; ++x) {
            // Two squares deep on each side, for example x = 0 and x = 1 on the left.
            const bool nearEdge = x <= 1 || y <= 1 || x >= kGridSize - 2 || y >= kGridSize - 2;
            // Columns 37 to 55 and rows 39 to 57, each a band 19 squares wide that runs the full
            // length of the grid and so joins the ring at both ends.
            const bool cross = (x >= 37 && x <= 55) || (y >= 39 && y <= 57);
            std::uint8_t& code = codes[cellIndex(x, y)];
            if ((nearEdge || cross) && code != MonsterCode) {
                code = FloorCode;
            }
        }
    }
    // The first and last squares of the first row, then the same of the last row.
    for (const std::int32_t index : {0, kGridSize - 1, kCellCount - kGridSize, kCellCount - 1}) {
        codes[index] = MonsterCode;
    }
    return codes;
}

TEST_F(SoakRun, LevelWithAnOpenOuterRingLoadsAndKeepsEveryoneOnTheGrid) {
    const std::filesystem::path data = dir.path() / "data";
    // Works on a copy, so the committed data is not changed when map2.raw is overwritten.
    std::filesystem::copy(std::filesystem::path(FAILSAFE_SOURCE_DIR) / "data", data,
                          std::filesystem::copy_options::recursive);
    const std::string map = (data / "map2.raw").string();
    test::writeFile(map, openRingLevel(test::readFile(map)));
    const SoakOutcome outcome = runSoak(2, 20000, DataFolder(data.string()));
    ASSERT_TRUE(outcome.passed) << outcome.failure;
    // Without this the run could pass although the player never went near the edge, and the test
    // would prove nothing about it.
    EXPECT_LT(test::stateFigure(outcome.finalState, "edge"), 0.5)
        << "the player should have come up against the edge of the grid: " << outcome.finalState;
}

} // namespace
} // namespace failsafe
