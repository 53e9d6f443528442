#include "demo/data_hash.h"
#include "demo/demo.h"
#include "demo/demo_file.h"
#include "demo/state_line.h"
#include "platform/data_folder.h"
#include "platform/forwarding_platform.h"
#include "platform/pad_platform.h"
#include "replay/replay_script.h"
#include "shell/startup.h"
#include "support/fixtures.h"
#include "tools/replay_frames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace failsafe {
namespace {

const DataFolder kCommittedData(std::string(FAILSAFE_SOURCE_DIR) + "/data");

// A real machine's clock as the game meets it: a rate of its own, and time that goes
// on between any two reads, also between a frame's measuring and its mark.
class LiveClockPlatform final : public ForwardingPlatform {
public:
    LiveClockPlatform(HeadlessPlatform& screen, std::int64_t ticksPerSecond, std::int64_t startCount,
                      std::uint32_t seed)
        : ForwardingPlatform(screen), frequency(ticksPerSecond), now(startCount), draw(seed) {}

    void passTime(std::int64_t ticks) { now += ticks; }

    std::int64_t counterFrequency() override { return frequency; }
    std::int64_t counterValue() override {
        const std::int64_t count = now;
        now += static_cast<std::int64_t>(draw() % 40);
        return count;
    }

private:
    std::int64_t frequency;
    std::int64_t now;
    std::mt19937 draw;
};

struct PlayedRun {
    std::vector<std::string> pictures; // one hash per frame
    std::string finalState;
    std::string script;
};

std::string readAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    return text;
}

// Irregular frame times: mostly a few milliseconds to a few tens, now and then a
// single tick, or a stall far beyond the game's longest step.
std::int64_t irregularFrameTicks(std::mt19937& draw, std::int64_t frequency) {
    const std::uint32_t kind = draw() % 20;
    if (kind == 0) {
        return 1;
    }
    if (kind == 1) {
        return frequency * 2 + static_cast<std::int64_t>(draw() % 1000);
    }
    return static_cast<std::int64_t>(draw() % static_cast<std::uint32_t>(frequency / 25)) + 1;
}

// The game played live with seeded input: keys held for a while (the PDA and its
// navigation among them), the mouse moved now and then, the button pressed and let
// go, the clock irregular; then F12.
PlayedRun playLiveAndRecord(std::int64_t frequency, std::int32_t frameCount, std::uint32_t seed,
                            std::int64_t startCount = 987'654'321) {
    constexpr std::array<std::int32_t, 9> kKeys{VkW,      VkA,      VkS,  VkD,   VkSpace,
                                                VkEscape, VkReturn, VkUp, VkDown};
    PlayedRun run;
    HeadlessPlatform screen;
    LiveClockPlatform live(screen, frequency, startCount, seed);
    std::FILE* out = std::tmpfile();
    DemoRecorder recorder(live, out);
    const std::unique_ptr<Game> game = startGame(recorder, kCommittedData);
    if (game == nullptr) {
        ADD_FAILURE() << "the game did not start from " << kCommittedData.root();
        std::fclose(out);
        return run;
    }
    std::mt19937 draw(seed);
    for (std::int32_t frame = 0; frame < frameCount; ++frame) {
        if (draw() % 12 == 0) {
            screen.releaseAllKeys();
            const std::uint32_t held = draw();
            for (std::size_t i = 0; i < kKeys.size(); ++i) {
                // Escape only now and then, so that play and the PDA both last.
                const bool wanted = kKeys[i] == VkEscape ? held % 7 == 0 : ((held >> i) & 3) == 0;
                screen.setKey(kKeys[i], wanted);
            }
        }
        if (draw() % 3 == 0) {
            screen.addMouseMotion(static_cast<std::int32_t>(draw() % 81) - 40);
        }
        if (draw() % 9 == 0) {
            screen.setButton(draw() % 2 == 0);
        }
        screen.setKey(VkF12, frame == frameCount - 1);
        live.passTime(irregularFrameTicks(draw, frequency));
        const bool more = stepGame(*game);
        run.pictures.push_back(test::shownPictureHash(screen));
        if (!more) {
            break;
        }
    }
    run.finalState = gameStateLine(game.get(), recorder.frameCount());
    recorder.finish(run.finalState);
    run.script = readAll(out);
    std::fclose(out);
    return run;
}

// The script through the headless runner, one frame at a time.
PlayedRun replay(const std::string& script) {
    PlayedRun run;
    std::vector<ReplayCommand> commands;
    std::string error;
    if (!parseReplayScript(script, "demo", commands, error)) {
        ADD_FAILURE() << error;
        return run;
    }
    ReplaySession session;
    EXPECT_TRUE(session.start(kCommittedData, scriptClockRate(commands)));
    test::runFrameByFrame(session, commands,
                          [&] { run.pictures.push_back(test::shownPictureHash(session.platform())); });
    run.finalState = session.stateLine();
    return run;
}

std::int32_t firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

TEST(Demo, ARecordingReplaysToTheSameStatesAndPicturesAtAnyClockRate) {
    struct Clock {
        std::int64_t frequency;
        std::int64_t startCount;
    };
    // The rates of the clocks players have: nanoseconds (SDL on Linux), Windows' 10
    // MHz, the ACPI timer and Apple's 24 MHz, of which the last two do not divide a
    // second into whole nanoseconds; and a nanosecond clock 200 days after boot,
    // whose counts no longer fit a double's 53 bits.
    const std::vector<Clock> clocks = {
        {1'000'000'000, 987'654'321},
        {10'000'000, 987'654'321},
        {3'579'545, 987'654'321},
        {24'000'000, 987'654'321},
        {1'000'000'000, 200ll * 86'400 * 1'000'000'000 + 12'345},
    };
    for (const Clock& clock : clocks) {
        SCOPED_TRACE(clock.frequency);
        SCOPED_TRACE(clock.startCount);
        const PlayedRun live = playLiveAndRecord(
            clock.frequency, 1500, static_cast<std::uint32_t>(clock.frequency), clock.startCount);
        const PlayedRun again = replay(live.script);
        ASSERT_EQ(live.pictures.size(), 1500u);
        EXPECT_EQ(again.pictures.size(), live.pictures.size());
        EXPECT_EQ(firstDifference(live.pictures, again.pictures), -1);
        EXPECT_EQ(again.finalState, live.finalState);
        EXPECT_NE(live.script.find("\nfinal " + live.finalState + "\n"), std::string::npos);
        // The run went through the PDA and back, and turned and fired.
        EXPECT_NE(live.script.find("keys ESCAPE"), std::string::npos);
        EXPECT_NE(live.script.find("button down"), std::string::npos);
        EXPECT_NE(live.script.find("mouse "), std::string::npos);
    }
}

TEST(Demo, EveryFrameHasItsOwnStepAtTheLiveRateAndAStallIsWrittenAsOneSecond) {
    const PlayedRun live = playLiveAndRecord(1'000'000'000, 200, 7);
    std::vector<ReplayCommand> commands;
    std::string error;
    ASSERT_TRUE(parseReplayScript(live.script, "demo", commands, error)) << error;
    EXPECT_EQ(scriptClockRate(commands), 1'000'000'000);
    std::int32_t steps = 0;
    for (const ReplayCommand& command : commands) {
        if (command.op == ReplayOp::FrameTime) {
            ++steps;
            // A stall is written as one second, which the game clamps as it did live.
            EXPECT_LE(command.seconds, 1.0);
        }
    }
    // Nearly every frame has a time of its own.
    EXPECT_GT(steps, 150);
}

struct Playback {
    std::vector<std::string> pictures; // after every frame that went on
    std::string finalState;
    std::int64_t frames = 0;
    bool scriptEnded = false;
    bool endedByPlayer = false;
};

Playback playOnScreen(const std::vector<ReplayCommand>& commands) {
    Playback playback;
    HeadlessPlatform screen;
    DemoPlayer player(screen, commands, false);
    const std::unique_ptr<Game> game = startGame(player, kCommittedData);
    if (game == nullptr) {
        ADD_FAILURE() << "the game did not start from " << kCommittedData.root();
        return playback;
    }
    while (stepGame(*game)) {
        playback.pictures.push_back(test::shownPictureHash(screen));
    }
    playback.frames = player.frameCount();
    playback.scriptEnded = player.finished();
    playback.endedByPlayer = player.endedByPlayer();
    playback.finalState = gameStateLine(game.get(), player.frameCount());
    return playback;
}

TEST(Demo, ThePlayerShowsTheRecordedPicturesAndEndsWithTheScript) {
    const PlayedRun live = playLiveAndRecord(10'000'000, 60, 11);
    std::vector<ReplayCommand> commands;
    std::string error;
    ASSERT_TRUE(parseReplayScript(live.script, "demo", commands, error)) << error;

    // The recorded F12 ends the playback on the frame it ended the game.
    const Playback whole = playOnScreen(commands);
    std::vector<std::string> recorded = live.pictures;
    recorded.pop_back();
    EXPECT_EQ(whole.pictures, recorded);
    EXPECT_EQ(whole.frames, 60);
    EXPECT_FALSE(whole.scriptEnded);
    EXPECT_FALSE(whole.endedByPlayer);
    EXPECT_EQ(whole.finalState, live.finalState);
    std::string said;
    EXPECT_TRUE(endsAsRecorded(commands, whole.finalState, said));
    EXPECT_EQ(said, "the replay ends in the recorded state (line " +
                        std::to_string(findReplayCommand(commands, ReplayOp::Final)->line) + ")");
    EXPECT_FALSE(endsAsRecorded(commands, "frame=59", said));
    EXPECT_NE(said.find("  recorded: " + live.finalState + "\n  replayed: frame=59"), std::string::npos)
        << said;

    // Without it the game ends when the script runs out.
    std::vector<ReplayCommand> withoutQuit = commands;
    std::int32_t quits = 0;
    for (ReplayCommand& command : withoutQuit) {
        const auto end = command.keys.begin() + command.keyCount;
        const auto kept = std::remove(command.keys.begin(), end, VkF12);
        quits += static_cast<std::int32_t>(end - kept);
        command.keyCount = static_cast<std::int32_t>(kept - command.keys.begin());
    }
    ASSERT_EQ(quits, 1);
    const Playback cut = playOnScreen(withoutQuit);
    EXPECT_TRUE(cut.scriptEnded);
    EXPECT_EQ(cut.pictures.size(), 60u);
    EXPECT_EQ(cut.frames, 60);
}

TEST(Demo, AFullRecordingStopsAsAWholeScriptThatReplaysToWhereItStopped) {
    constexpr std::size_t kLimit = 4096;
    HeadlessPlatform screen;
    std::FILE* out = std::tmpfile();
    DemoRecorder recorder(screen, out, kLimit);
    const std::unique_ptr<Game> game = startGame(recorder, kCommittedData);
    ASSERT_NE(game, nullptr);
    std::vector<std::string> states;
    for (std::int32_t frame = 0; frame < 1000; ++frame) {
        screen.addMouseMotion(frame % 2 == 0 ? 3 : -2);
        screen.advanceSeconds(0.001 * (1 + frame % 17));
        stepGame(*game);
        states.push_back(gameStateLine(game.get(), recorder.frameCount()));
    }
    recorder.finish(states.back());
    const std::string script = readAll(out);
    std::fclose(out);
    EXPECT_LE(script.size(), kLimit);
    EXPECT_EQ(script.find("\nfinal "), std::string::npos);
    const std::size_t stop = script.find("# recording stopped before frame ");
    ASSERT_NE(stop, std::string::npos);
    const std::int32_t stoppedAt = std::atoi(script.c_str() + stop + 33);
    ASSERT_GT(stoppedAt, 1);
    ASSERT_LT(stoppedAt, 1000);
    const PlayedRun again = replay(script);
    EXPECT_EQ(again.finalState, states[stoppedAt - 2]);
}

TEST(Demo, APlayersF12EndsThePlaybackAtOnce) {
    const PlayedRun live = playLiveAndRecord(1'000'000'000, 30, 5);
    std::vector<ReplayCommand> commands;
    std::string error;
    ASSERT_TRUE(parseReplayScript(live.script, "demo", commands, error)) << error;
    HeadlessPlatform screen;
    DemoPlayer player(screen, commands, false);
    const std::unique_ptr<Game> game = startGame(player, kCommittedData);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(stepGame(*game));
    EXPECT_FALSE(screen.isMouseInUse());
    EXPECT_FALSE(player.endedByPlayer());
    screen.setKey(VkF12, true);
    EXPECT_FALSE(stepGame(*game));
    EXPECT_EQ(player.frameCount(), 2);
    EXPECT_TRUE(player.endedByPlayer());
    // Keys of the screen other than F12 are not the game's during playback.
    screen.setKey(VkF12, false);
    screen.setKey(VkW, true);
    EXPECT_FALSE(player.keyDown(VkW));
}

// What a second look at the file finds, as a game killed now would leave it: the
// frames of its whole lines.
std::int64_t framesOnDisk(std::FILE* out) {
    const int reader = open(("/proc/self/fd/" + std::to_string(fileno(out))).c_str(), O_RDONLY);
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(reader, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(reader);
    std::vector<ReplayCommand> commands;
    std::string error;
    EXPECT_TRUE(parseReplayScript(text.substr(0, text.rfind('\n') + 1), "demo", commands, error)) << error;
    std::int64_t frames = 0;
    for (const ReplayCommand& command : commands) {
        frames += command.op == ReplayOp::Frames ? command.amount : 0;
    }
    return frames;
}

// The frames a kill would lose: never more than a second's, and none from before the
// PDA opened.
TEST(Demo, TheRecordingReachesItsFileEverySecondAndWhenThePdaOpens) {
    HeadlessPlatform screen;
    std::FILE* out = std::tmpfile();
    DemoRecorder recorder(screen, out);
    const std::unique_ptr<Game> game = startGame(recorder, kCommittedData);
    ASSERT_NE(game, nullptr);
    std::int64_t mostBehind = 0;
    for (std::int32_t frame = 1; frame <= 400; ++frame) {
        screen.setKey(VkW, frame % 50 < 25);
        screen.setKey(VkEscape, frame == 301);
        screen.advanceSeconds(1.0 / 60.0);
        stepGame(*game);
        const std::int64_t onDisk = framesOnDisk(out);
        mostBehind = std::max(mostBehind, recorder.frameCount() - onDisk);
        if (frame == 301) {
            // The frame that opened the PDA is still being played.
            EXPECT_EQ(onDisk, recorder.frameCount() - 1);
        }
    }
    EXPECT_LE(mostBehind, 61);
    EXPECT_GT(mostBehind, 30) << "flushed at every frame, more than needed";
    recorder.finish(gameStateLine(game.get(), recorder.frameCount()));
    EXPECT_TRUE(recorder.complete());
    std::fclose(out);
}

// A disk that fills up: the demo is said incomplete, once, and the game plays on.
TEST(Demo, AWriteThatFailsIsSaidOnceAndTheRecordingIsIncomplete) {
    std::FILE* out = std::fopen("/dev/full", "w");
    ASSERT_NE(out, nullptr);
    HeadlessPlatform screen;
    DemoRecorder recorder(screen, out);
    const std::unique_ptr<Game> game = startGame(recorder, kCommittedData);
    ASSERT_NE(game, nullptr);
    testing::internal::CaptureStderr();
    bool playing = true;
    for (std::int32_t frame = 0; frame < 300 && playing; ++frame) {
        screen.addMouseMotion(frame % 2 == 0 ? 5 : -4);
        screen.advanceSeconds(0.001 * (1 + frame % 17));
        playing = stepGame(*game);
    }
    recorder.finish(gameStateLine(game.get(), recorder.frameCount()));
    const std::string said = testing::internal::GetCapturedStderr();
    std::fclose(out);
    EXPECT_TRUE(playing);
    EXPECT_FALSE(recorder.complete());
    EXPECT_EQ(said, "the demo is incomplete: No space left on device\n");
}

TEST(DemoFile, RefusesWhatIsNoPlaceForADemoAtOnce) {
    test::TempDir dir;
    const std::string settings = dir.file("failsafe.cfg");
    test::writeTextFile(settings, "fullscreen = true\n");
    std::filesystem::create_symlink(settings, dir.file("settings-link"));
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    struct Case {
        const char* name;
        std::string target;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"a FIFO, whose open would wait for a reader", dir.file("fifo"),
         dir.file("fifo") + ": not a regular file"},
        {"a folder", dir.file("folder"), dir.file("folder") + ": not a regular file"},
        {"a device", "/dev/null", "/dev/null: not a regular file"},
        {"the settings file", settings, settings + ": that is " + settings + ", not a place for a demo"},
        {"a link to the settings file", dir.file("settings-link"),
         dir.file("settings-link") + ": that is " + settings + ", not a place for a demo"},
        {"a folder that is not there", dir.file("none/demo.txt"),
         "cannot create a file beside " + dir.file("none/demo.txt") + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoFile file;
        std::string why;
        EXPECT_FALSE(file.open(c.target, {settings}, why));
        EXPECT_EQ(why, c.why);
    }
    EXPECT_EQ(test::readFile(settings).size(), 18u);
}

std::vector<std::string> namesIn(const test::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The demo replaces the old file only once it has something to keep: a game that
// never started leaves the old file, and no temporary.
TEST(DemoFile, TheOldFileStaysUntilTheFirstFlushAndItsModeIsKept) {
    test::TempDir dir;
    const std::string target = dir.file("demo.txt");
    test::writeTextFile(target, "keys W\nframes 5\n");
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    std::string why;
    {
        DemoFile file;
        ASSERT_TRUE(file.open(target, {}, why)) << why;
        std::fputs("# never started\n", file.stream());
    }
    EXPECT_EQ(test::readFile(target).size(), 16u);
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"demo.txt"});

    DemoFile file;
    ASSERT_TRUE(file.open(target, {}, why)) << why;
    HeadlessPlatform screen;
    DemoRecorder recorder(screen, file);
    const std::unique_ptr<Game> game = startGame(recorder, kCommittedData);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(test::readFile(target).size(), 16u);
    screen.advanceSeconds(1.0 / 60.0);
    stepGame(*game);
    screen.advanceSeconds(1.0 / 60.0);
    stepGame(*game);
    const std::vector<std::uint8_t> placed = test::readFile(target);
    EXPECT_EQ(std::string(placed.begin(), placed.end()).rfind("# Recorded with failsafe --record", 0), 0u);
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"demo.txt"});
    recorder.finish(gameStateLine(game.get(), recorder.frameCount()));
    EXPECT_TRUE(file.close(why)) << why;
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0600));
}

TEST(DataHash, TellsDataApartByEveryFileItReads) {
    const std::string committed = dataHashText(kCommittedData);
    EXPECT_EQ(committed.size(), 16u);
    EXPECT_EQ(dataHashText(kCommittedData), committed);
    for (const char* changed : {"map2.raw", "textures/wall1.raw", "palette.pal", "font.raw"}) {
        SCOPED_TRACE(changed);
        test::TempDir dir;
        std::filesystem::copy(kCommittedData.root(), dir.path(), std::filesystem::copy_options::recursive);
        std::vector<std::uint8_t> bytes = test::readFile(dir.file(changed));
        bytes[bytes.size() / 2] ^= 1;
        test::writeFile(dir.file(changed), bytes);
        EXPECT_NE(dataHashText(dir.data()), committed);
    }
    test::TempDir empty;
    EXPECT_NE(dataHashText(empty.data()), committed);
}

// A number of a state line, by its name.
double stateValue(const std::string& line, const std::string& name) {
    const std::size_t at = line.find(" " + name + "=");
    return at == std::string::npos ? std::nan("") : std::atof(line.c_str() + at + name.size() + 2);
}

// A pad whose sticks and buttons a test sets frame by frame.
class ScriptedPad final : public ControlSource {
public:
    ControlReading readControls() override { return reading; }
    void rumble() override { ++rumbles; }

    ControlReading reading;
    std::int32_t rumbles = 0;
};

// One stretch of a pad script: for `frames` frames, these buttons and axes.
struct PadStretch {
    std::int32_t frames;
    std::int32_t button; // -1: none
    std::int32_t axis;   // -1: none
    float value;
};

// The pad alone walks north to the atrium's door, opens it and walks through,
// turns, fires, opens the PDA, changes tab, closes a page and the PDA again.
const std::vector<PadStretch> kPadWalk = {
    {200, -1, PadLeftY, -1.0f}, {30, -1, -1, 0.0f},         {1, PadWest, -1, 0.0f},
    {110, -1, -1, 0.0f},        {120, PadDpadUp, -1, 0.0f}, {30, -1, -1, 0.0f},
    {50, -1, PadRightX, 0.7f},  {40, -1, PadRightX, -1.0f}, {20, -1, PadRightTrigger, 1.0f},
    {20, -1, -1, 0.0f},         {5, PadSouth, -1, 0.0f},    {40, -1, -1, 0.0f},
    {3, PadStart, -1, 0.0f},    {150, -1, -1, 0.0f},        {3, PadSouth, -1, 0.0f},
    {60, -1, -1, 0.0f},         {20, -1, PadLeftY, 1.0f},   {20, -1, -1, 0.0f},
    {3, PadEast, -1, 0.0f},     {120, -1, -1, 0.0f},        {30, -1, PadLeftX, 0.9f},
};

TEST(Demo, APadsInputIsRecordedAsKeysAndCountsAndReplaysExactly) {
    constexpr std::int64_t kFrequency = 1'000'000'000;
    HeadlessPlatform screen;
    LiveClockPlatform live(screen, kFrequency, 987'654'321, 3);
    ScriptedPad pad;
    PadPlatform padded(live, pad, PadOptions{});
    std::FILE* out = std::tmpfile();
    DemoRecorder recorder(padded, out);
    const std::unique_ptr<Game> game = startGame(recorder, kCommittedData);
    ASSERT_NE(game, nullptr);
    const std::string start = gameStateLine(game.get(), 0);
    PlayedRun run;
    std::mt19937 draw(3);
    std::vector<std::int32_t> modes;
    for (const PadStretch& stretch : kPadWalk) {
        pad.reading = ControlReading{};
        if (stretch.button >= 0) {
            pad.reading.pad.buttons[stretch.button] = true;
        }
        if (stretch.axis >= 0) {
            pad.reading.pad.axes[stretch.axis] = stretch.value;
        }
        for (std::int32_t frame = 0; frame < stretch.frames; ++frame) {
            // About 60 frames a second, never quite evenly.
            live.passTime(kFrequency / 60 + static_cast<std::int64_t>(draw() % 2'000'000) - 1'000'000);
            ASSERT_TRUE(stepGame(*game));
            run.pictures.push_back(test::shownPictureHash(screen));
            modes.push_back(static_cast<std::int32_t>(game->mode));
        }
    }
    screen.setKey(VkF12, true);
    live.passTime(kFrequency / 60);
    EXPECT_FALSE(stepGame(*game));
    run.pictures.push_back(test::shownPictureHash(screen));
    run.finalState = gameStateLine(game.get(), recorder.frameCount());
    recorder.finish(run.finalState);
    run.script = readAll(out);
    std::fclose(out);

    const PlayedRun again = replay(run.script);
    EXPECT_EQ(again.pictures.size(), run.pictures.size());
    EXPECT_EQ(firstDifference(run.pictures, again.pictures), -1);
    EXPECT_EQ(again.finalState, run.finalState);
    // The pad's input is there as the game's own keys, button and counts.
    for (const char* line : {"keys W\n", "keys SPACE\n", "keys ESCAPE\n", "keys ENTER\n", "keys S\n",
                             "button down\n", "mouse "}) {
        SCOPED_TRACE(line);
        EXPECT_NE(run.script.find(line), std::string::npos);
    }
    EXPECT_EQ(pad.rumbles, 2) << "the trigger and the south button each fired once";
    EXPECT_NE(std::count(modes.begin(), modes.end(), static_cast<std::int32_t>(GameMode::PdaShown)), 0);
    EXPECT_EQ(modes.back(), static_cast<std::int32_t>(GameMode::Playing)) << "the PDA was closed again";
    // North from y 50.5 through the door at y 39, and turned a little to the left.
    EXPECT_LT(stateValue(run.finalState, "y"), 38.0);
    EXPECT_GT(stateValue(run.finalState, "angle"), stateValue(start, "angle") + 0.2);
    std::printf("   start: %s\n   end:   %s\n", start.c_str(), run.finalState.c_str());
}

} // namespace
} // namespace failsafe
