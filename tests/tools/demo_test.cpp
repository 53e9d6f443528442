#include "demo/demo.h"
#include "demo/state_line.h"
#include "platform/data_folder.h"
#include "platform/forwarding_platform.h"
#include "replay/replay_script.h"
#include "shell/startup.h"
#include "tools/replay_frames.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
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
        EXPECT_NE(live.script.find("# final state: " + live.finalState + "\n"), std::string::npos);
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
    EXPECT_EQ(whole.finalState, live.finalState);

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
    EXPECT_EQ(script.find("# final state:"), std::string::npos);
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
    screen.setKey(VkF12, true);
    EXPECT_FALSE(stepGame(*game));
    EXPECT_EQ(player.frameCount(), 2);
    // Keys of the screen other than F12 are not the game's during playback.
    screen.setKey(VkF12, false);
    screen.setKey(VkW, true);
    EXPECT_FALSE(player.keyDown(VkW));
}

} // namespace
} // namespace failsafe
