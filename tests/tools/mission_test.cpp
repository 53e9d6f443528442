// The committed mission script played on the committed level: every stage of the
// mission is reached, and the whole run repeats to the byte.

#include "render/renderer.h"
#include "replay/replay_script.h"
#include "support/fixtures.h"
#include "tools/replay_frames.h"
#include "tools/state_line.h"
#include "world/world.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace failsafe {
namespace {

// Replays the mission once per run and checks what was noted on the way. runMission feeds the
// script to a fresh ReplaySession and fills a MissionRun: text lines from two temporary files, and
// one Stage per shot, which stageOf reads straight from the live game. The tests then look stages
// up by shot name, and sounds by the first line that holds a given effect. Runs are also compared
// with each other, across picture shapes and thread counts or simply one after another, so nothing
// but the script and the committed data may influence a run.
const std::string kSourceDir = FAILSAFE_SOURCE_DIR;
const std::string kMissionScript = kSourceDir + "/tests/replay/mission.txt";
const DataFolder kCommittedData(kSourceDir + "/data");

// The game as one shot line of the script saw it.
struct Stage {
    std::string stateLine;
    // Stays -1 in a Stage that was never filled in, so it cannot pass for a real tab.
    std::int32_t selectedTab = -1;
    // True when each door that was locked at the start is now unlocked and its square has the
    // Door3 texture; one door short makes it false.
    bool lockedDoorsShowDoor3 = false;
    // True as soon as one of those doors is less than fully shut.
    bool lockedDoorOpening = false;
    bool radioTypedOut = false;
    std::string seenSquares; // a hash of every square's seen mark
    std::string pictureHash; // the picture shown, at the size drawn, and its palette
};

// What one run leaves behind. After a failed load or start it comes back with empty lists and the
// failure already recorded.
struct MissionRun {
    std::vector<std::string> stateLines;
    std::vector<std::string> soundLines; // one after each state line
    // A shot name used twice in the script would keep just the later stage.
    std::map<std::string, Stage> stages; // by shot name
    std::size_t lockedDoorCount = 0;
    // True only if the session ended on the script's final command; ending earlier, or not at all,
    // leaves it false.
    bool endedOnLastCommand = false;
};

// Gives the square indexes of the doors that are locked at the time of the call. Squares are kept
// rather than a later test of the flag, because the mission unlocks these doors and they could not
// be picked out afterwards.
std::vector<std::int32_t> lockedDoorCells(const World& world) {
    std::vector<std::int32_t> cells;
    for (std::int32_t i = 0; i < world.doorCount; ++i) {
        if (world.doors[i].locked != 0) {
            cells.push_back(world.doors[i].cellIndex);
        }
    }
    return cells;
}

// Searches the door records for the one on this square and returns null if there is none. The
// pointer is into the world's own table, so it must not outlive the world.
const DoorRecord* doorAt(const World& world, std::int32_t cellIndex) {
    for (std::int32_t i = 0; i < world.doorCount; ++i) {
        if (world.doors[i].cellIndex == cellIndex) {
            return &world.doors[i];
        }
    }
    return nullptr;
}

// Copies out of the running game what the tests need, since the game has moved on by the time they
// look. lockedCells must come from lockedDoorCells on the same world: the door found for each
// square is used without a null check.
Stage stageOf(const ReplaySession& session, const std::vector<std::int32_t>& lockedCells) {
    const Game& game = *session.currentGame();
    const World& world = *game.world;
    Stage stage;
    stage.stateLine = session.stateLine();
    stage.selectedTab = game.pdaView.selectedTab;
    // Starts true and is and-ed over the doors, so with no locked doors at all it would stay true.
    // The start stage therefore also checks that lockedDoorCount is above 0.
    stage.lockedDoorsShowDoor3 = true;
    for (const std::int32_t cell : lockedCells) {
        const DoorRecord* door = doorAt(world, cell);
        stage.lockedDoorsShowDoor3 =
            stage.lockedDoorsShowDoor3 && door->locked == 0 && world.cellByIndex(cell).textureId == Door3;
        // 255 is a fully shut door, so a closure of 254.9 already counts as opening.
        stage.lockedDoorOpening = stage.lockedDoorOpening || world.cellByIndex(cell).doorClosure < 255.0f;
    }
    const char* radio = world.radioTexts[world.radioIndex].data();
    // Exact equality is meant: the typing must have stopped at precisely the text's length,
    // neither short of it nor past it.
    stage.radioTypedOut = game.pdaView.typeProgress == static_cast<float>(std::strlen(radio));
    test::Hash seen;
    for (const Cell& cell : world.cells) {
        seen.addValue(cell.seen);
    }
    stage.seenSquares = seen.hex();
    const FlipChain& chain = session.platform().display();
    test::Hash picture;
    // Row by row, because the pitch may be larger than the width; hashing the whole block would
    // take in padding bytes that are not part of the picture.
    for (std::int32_t y = 0; y < chain.size().height; ++y) {
        picture.add(chain.frontPixels() + static_cast<std::ptrdiff_t>(y) * chain.pitch(),
                    static_cast<std::size_t>(chain.size().width));
    }
    // The pixels are palette indexes, so a change of colours alone would not show in them. The
    // palette is hashed too, which makes such a change alter the result.
    picture.add(chain.palette().data(), sizeof(PaletteEntry) * kPaletteSize);
    stage.pictureHash = picture.hex();
    return stage;
}

// Reads back a file that has just been written. The rewind is needed both to start at the top and
// because C requires a repositioning between writing and reading the same stream. Text after the
// last newline is dropped, so each line must be ended.
std::vector<std::string> readLines(std::FILE* file) {
    std::vector<std::string> lines;
    std::rewind(file);
    std::string line;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    return lines;
}

// Runs the script one command at a time, as the runner does, and notes the game at
// every shot line.
MissionRun runMission(const std::string& shotFolder, const RenderShape& shape = {}) {
    MissionRun run;
    std::vector<ReplayCommand> commands;
    std::string error;
    if (!loadReplayScript(kMissionScript, commands, error)) {
        ADD_FAILURE() << error;
        return run;
    }
    ReplaySession session;
    if (!session.start(kCommittedData, HeadlessPlatform::kFrequency, shape)) {
        ADD_FAILURE() << "the game did not start from " << kCommittedData.root();
        return run;
    }
    // Taken before the first command runs, while the doors are still locked; every later stage is
    // judged against this same list.
    const std::vector<std::int32_t> lockedCells = lockedDoorCells(*session.currentGame()->world);
    run.lockedDoorCount = lockedCells.size();
    ReplayOptions options;
    options.shotFolder = shotFolder;
    std::FILE* out = std::tmpfile();
    std::FILE* heard = std::tmpfile();
    // Not in the script: run after each State command so that state and sounds lines pair up. It
    // writes to its own file, which keeps the state lines free of sounds.
    ReplayCommand sounds;
    sounds.op = ReplayOp::Sounds;
    for (std::size_t i = 0; i < commands.size() && !session.ended(); ++i) {
        EXPECT_TRUE(session.execute(commands[i], options, out)) << "script line " << commands[i].line;
        if (commands[i].op == ReplayOp::State) {
            session.execute(sounds, options, heard);
        }
        // The shot has been executed by now, so the stage describes the same moment as the
        // picture.
        if (commands[i].op == ReplayOp::Shot) {
            run.stages[commands[i].name] = stageOf(session, lockedCells);
        }
        // Set anew on each pass. If the session ends early, the loop stops with i + 1 below the
        // command count and the value stays false.
        run.endedOnLastCommand = session.ended() && i + 1 == commands.size();
    }
    run.stateLines = readLines(out);
    run.soundLines = readLines(heard);
    std::fclose(out);
    std::fclose(heard);
    return run;
}

// Must match the script's shot names exactly: they are the keys of MissionRun::stages and the
// names of the PNG files. The tests also compare the count, so a shot added to the script has to
// be added here.
const std::vector<std::string> kShotNames = {
    "mission-1-start",         "mission-2-power", "mission-3-security-door", "mission-4-vault",
    "mission-5-self-destruct", "mission-6-fade",  "mission-7-radio",
};

class Mission : public testing::Test {
protected:
    // Looks up a stage without throwing. A missing name records a failure and yields a default
    // Stage, static so that the returned reference stays valid, and the remaining checks still
    // run.
    static const Stage& stage(const MissionRun& run, const std::string& name) {
        const auto found = run.stages.find(name);
        if (found == run.stages.end()) {
            static const Stage missing;
            ADD_FAILURE() << "the script has no shot " << name;
            return missing;
        }
        return found->second;
    }

    test::TempDir dir;
};

// One test for all the stages, since each stage needs the whole run up to it and the
// run takes seconds.
TEST_F(Mission, ReachesEveryStageFromPowerToSelfDestructAndEndsOnF12) {
    const MissionRun run = runMission("");
    {
        SCOPED_TRACE("start");
        const std::string& line = stage(run, "mission-1-start").stateLine;
        // The middle of square 50 on each axis; 50.5 is exact in binary, so plain equality works.
        EXPECT_EQ(test::stateFigure(line, "x"), 50.5);
        EXPECT_EQ(test::stateFigure(line, "y"), 50.5);
        EXPECT_EQ(test::stateFigure(line, "radioIndex"), 0);
        EXPECT_GT(run.lockedDoorCount, 0u);
        EXPECT_FALSE(stage(run, "mission-1-start").lockedDoorsShowDoor3);
    }
    {
        SCOPED_TRACE("emergency power switch thrown");
        const Stage& power = stage(run, "mission-2-power");
        EXPECT_EQ(test::stateFigure(power.stateLine, "radioIndex"), 1);
        EXPECT_EQ(test::stateFigure(power.stateLine, "objectiveIndex"), 1);
        EXPECT_EQ(test::stateFigure(power.stateLine, "health"), 100);
        EXPECT_TRUE(power.lockedDoorsShowDoor3);
    }
    {
        SCOPED_TRACE("security door opening");
        const Stage& door = stage(run, "mission-3-security-door");
        EXPECT_EQ(test::stateFigure(door.stateLine, "radioIndex"), 1);
        EXPECT_TRUE(door.lockedDoorOpening);
    }
    {
        SCOPED_TRACE("self-destruct switch thrown");
        // Still 1 here and 2 at the next shot, which places the throw of the switch between the
        // two.
        EXPECT_EQ(test::stateFigure(stage(run, "mission-4-vault").stateLine, "radioIndex"), 1)
            << "the switch is ahead";
        const std::string& thrown = stage(run, "mission-5-self-destruct").stateLine;
        EXPECT_EQ(test::stateFigure(thrown, "radioIndex"), 2);
        EXPECT_EQ(test::stateFigure(thrown, "objectiveIndex"), 2);
        EXPECT_EQ(test::stateFigure(thrown, "health"), 0);
        EXPECT_GT(test::stateFigure(thrown, "brightness"), 0.0) << "the fade has only begun";
    }
    {
        SCOPED_TRACE("death fade");
        EXPECT_EQ(test::stateFigure(stage(run, "mission-6-fade").stateLine, "brightness"), 0.0);
    }
    {
        SCOPED_TRACE("radio message on the PDA");
        const Stage& radio = stage(run, "mission-7-radio");
        EXPECT_EQ(test::stateFigure(radio.stateLine, "mode"), static_cast<int>(GameMode::PdaShown));
        EXPECT_EQ(radio.selectedTab, 2);
        EXPECT_EQ(test::stateFigure(radio.stateLine, "radioPending"), 1);
        EXPECT_TRUE(radio.radioTypedOut);
    }
    {
        SCOPED_TRACE("PDA closed, then F12");
        ASSERT_FALSE(run.stateLines.empty());
        // Read from the last state line, not from a stage, because no shot is looked up for the
        // time after the PDA is closed.
        const std::string& closed = run.stateLines.back();
        EXPECT_EQ(test::stateFigure(closed, "mode"), static_cast<int>(GameMode::Playing));
        EXPECT_EQ(test::stateFigure(closed, "radioPending"), 0) << "the message has been read";
        EXPECT_EQ(test::stateFigure(closed, "health"), 0) << "the player stays dead";
        EXPECT_TRUE(run.endedOnLastCommand);
    }
}

// The effects of a sounds line, "NAME@X,Y" each.
std::vector<std::string> effectsOf(const std::string& line) {
    // Words without an @ fall away, so "sounds frame=1" gives an empty list. The order heard is
    // kept.
    std::vector<std::string> effects;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        if (word.find('@') != std::string::npos) {
            effects.push_back(word);
        }
    }
    return effects;
}

std::vector<std::string> named(const std::vector<std::string>& effects, const std::string& name) {
    std::vector<std::string> picked;
    for (const std::string& effect : effects) {
        // Matches at the start of the word only, and the @ ends the name, so "key" cannot pick up
        // an effect whose name merely begins or ends with it.
        if (effect.rfind(name + "@", 0) == 0) {
            picked.push_back(effect);
        }
    }
    return picked;
}

// The first sounds line holding the effect, or an empty one.
std::vector<std::string> lineWith(const MissionRun& run, const std::string& effect) {
    for (const std::string& line : run.soundLines) {
        // The space pins the match to the start of a word, while the end is left open: "alarm@"
        // finds an alarm at any position.
        if (line.find(" " + effect) != std::string::npos) {
            return effectsOf(line);
        }
    }
    ADD_FAILURE() << "no sounds line holds " << effect;
    return {};
}

TEST_F(Mission, IsHeardStageByStage) {
    const MissionRun run = runMission("");
    ASSERT_EQ(run.soundLines.size(), run.stateLines.size());
    EXPECT_EQ(run.soundLines.front(), "sounds frame=1") << "the first frame is silent";
    {
        SCOPED_TRACE("the atrium door, opened, closing and shut");
        const std::vector<std::string> door = lineWith(run, "door-open@50,39");
        const std::vector<std::string> expected = {"door-open@50,39", "door-close@50,39", "door-shut@50,39"};
        // Other effects may be heard in between, so they are blanked and erased. Another door's
        // sound in the same line would stay in and fail the comparison.
        std::vector<std::string> doorEffects;
        for (const std::string& effect : door) {
            doorEffects.push_back(effect.rfind("door-", 0) == 0 ? effect : "");
        }
        std::erase(doorEffects, "");
        EXPECT_EQ(doorEffects, expected);
    }
    {
        SCOPED_TRACE("the first creature, shot through the bulkhead door");
        const std::vector<std::string> fight = lineWith(run, "door-open@64,29");
        EXPECT_EQ(named(fight, "hit").size(), 3u);
        EXPECT_EQ(named(fight, "death").size(), 1u);
        EXPECT_GE(named(fight, "shot").size(), 4u);
    }
    {
        SCOPED_TRACE("emergency power");
        const std::vector<std::string> power = lineWith(run, "power-up@");
        const std::vector<std::string> expected = {"switch@86,5", "power-up@86,5", "radio@86,5"};
        // The whole line is compared, so any further effect in this stretch, or another order,
        // fails.
        EXPECT_EQ(power, expected);
    }
    {
        SCOPED_TRACE("self-destruct");
        const std::vector<std::string> end = lineWith(run, "alarm@");
        const std::vector<std::string> expected = {"switch@105,89", "alarm@105,89", "explosion@105,89",
                                                   "radio@105,89"};
        EXPECT_EQ(end, expected);
    }
    {
        SCOPED_TRACE("the last message typed on the PDA, and the PDA put away");
        const std::vector<std::string> pda = lineWith(run, "pda-in@");
        ASSERT_FALSE(pda.empty());
        EXPECT_EQ(pda.front().rfind("pda-in@", 0), 0u);
        EXPECT_GT(named(pda, "key").size(), 50u);
        // The position is compared as text, so even a change in its last digit fails here.
        EXPECT_EQ(effectsOf(run.soundLines.back()),
                  std::vector<std::string>{"pda-out@105.477936,88.5623779"});
    }
}

// The game's rules never see the picture's shape: at every render scale and aspect
// the mission gives the same state lines, sounds and seen squares as at scale 1, and
// a few committed hashes of the pictures guard the higher scales and wider aspects.
TEST_F(Mission, EveryRenderScaleAndAspectPlaysTheSameMission) {
    const MissionRun reference = runMission("");
    ASSERT_EQ(reference.stages.size(), kShotNames.size());
    // The pictures' hashes: rewrite them after a change that is meant to alter the
    // hi-res or widescreen pictures (the printed failure gives the new values).
    // Drawn on 4 threads, a picture has the very bytes of one thread.
    struct Case {
        std::int32_t scale;
        const char* aspect;
        std::int32_t threads;
        const char* startPicture; // the first shot: the 3-D view
        const char* radioPicture; // the last: the PDA over the captured scene
    };
    // The rows with several threads repeat the hashes of the one-thread row of the same scale and
    // aspect, so change both together. The first row must stay scale 1 at 4:3, since the last
    // check of the test reads cases[0].
    const std::vector<Case> cases = {
        {1, "4:3", 1, "74d08f975f736056", "cf4349a6638270d1"},
        {2, "4:3", 1, "538f4383aa7b7d8a", "91f8c8e2f8b74b1e"},
        {3, "4:3", 1, "810beb0ad01e4acf", "030471d95501ba2b"},
        {4, "4:3", 1, "9f53bbb492e05355", "352ce9cca31020c6"},
        {1, "16:10", 1, "39acbbff1d9ff589", "6f08002b337fb420"},
        {1, "16:9", 1, "590e6788bfc292e4", "a8ecbce2a6ad70be"},
        {1, "21:9", 1, "8c575b71d158c5c2", "7437ef403e1675c1"},
        {2, "16:9", 1, "6154f7913b9ad0d5", "3a2fd9d67defb7d8"},
        {4, "4:3", 4, "9f53bbb492e05355", "352ce9cca31020c6"},
        {2, "16:9", 4, "6154f7913b9ad0d5", "3a2fd9d67defb7d8"},
        {3, "4:3", 3, "810beb0ad01e4acf", "030471d95501ba2b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + " " + c.aspect + " on " + std::to_string(c.threads) +
                     " threads");
        RenderShape shape;
        shape.scale = c.scale;
        shape.threads = c.threads;
        // Fills in the base width; an aspect it does not accept ends the test here rather than
        // running with the wrong shape.
        ASSERT_TRUE(baseWidthOfAspect(c.aspect, shape.baseWidth));
        const MissionRun run = runMission("", shape);
        EXPECT_EQ(run.stateLines, reference.stateLines);
        EXPECT_EQ(run.soundLines, reference.soundLines);
        ASSERT_EQ(run.stages.size(), reference.stages.size());
        for (const std::string& name : kShotNames) {
            SCOPED_TRACE(name);
            EXPECT_EQ(run.stages.at(name).stateLine, reference.stages.at(name).stateLine);
            EXPECT_EQ(run.stages.at(name).seenSquares, reference.stages.at(name).seenSquares);
        }
        // Pictures are checked against the table and not against the reference run, because their
        // size, and so their bytes, change with the shape.
        EXPECT_EQ(run.stages.at("mission-1-start").pictureHash, c.startPicture);
        EXPECT_EQ(run.stages.at("mission-7-radio").pictureHash, c.radioPicture);
    }
    // Scale 1 at 4:3 is the reference picture, the one the frame hashes guard.
    EXPECT_EQ(reference.stages.at("mission-1-start").pictureHash, cases[0].startPicture);
}

TEST_F(Mission, RepeatsToTheByte) {
    std::filesystem::create_directories(dir.file("first"));
    std::filesystem::create_directories(dir.file("second"));
    // Both runs share one process, so anything a session left behind for the next would show up as
    // a difference.
    const MissionRun first = runMission(dir.file("first"));
    const MissionRun second = runMission(dir.file("second"));
    EXPECT_FALSE(first.stateLines.empty());
    EXPECT_EQ(first.stateLines, second.stateLines);
    EXPECT_EQ(first.soundLines, second.soundLines);
    EXPECT_EQ(first.stages.size(), kShotNames.size());
    for (const std::string& name : kShotNames) {
        const std::vector<std::uint8_t> bytes = test::readFile(dir.file("first/" + name + ".png"));
        // Without this, two files that are both empty would count as equal.
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes, test::readFile(dir.file("second/" + name + ".png"))) << name;
    }
}

} // namespace
} // namespace failsafe
