/*
 * Plays short scripts through runReplay on a small data folder and judges each run by its exit
 * code and printed lines. The fixture parses the script, lets the run print into a temporary file
 * and reads that back. A run that starts and reaches its end prints a final state line after the
 * script's own output, so line counts here are one higher than the script's state and sounds
 * commands. Several tests compare two runs that differ in one thing instead of relying on fixed
 * figures. The PNG writer's test at the end stands apart and uses no fixture.
 */
#include "png/png_writer.h"
#include "replay/replay_script.h"
#include "support/fixtures.h"
#include "tools/state_line.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace failsafe {
namespace {

// The printed lines without their newlines. No lines at all means that the game did not start.
struct ReplayOutput {
    int exitCode = 0;
    std::vector<std::string> lines;
};

// GoogleTest builds a new fixture for each test, so each has its own temporary folder and no files
// pass from one test to another.
class ReplayRun : public testing::Test {
protected:
    void SetUp() override { test::writeDataFolder(dir.file("data")); }

    // Options that read the fixture's data folder.
    ReplayOptions options() const {
        ReplayOptions fixture;
        fixture.data = dir.data("data");
        return fixture;
    }

    ReplayOutput run(const std::string& script) { return run(script, options()); }

    ReplayOutput run(const std::string& script, const ReplayOptions& options) {
        std::vector<ReplayCommand> commands;
        std::string error;
        // EXPECT rather than ASSERT, because ASSERT can only return from a function without a
        // result. After a parse error the run still goes ahead, with the failure already recorded.
        EXPECT_TRUE(parseReplayScript(script, "test", commands, error)) << error;
        std::FILE* out = std::tmpfile();
        ReplayOutput output;
        output.exitCode = runReplay(commands, options, out);
        // The stream was just written to, and C requires a reposition before reading from it; this
        // also goes back to the first line.
        std::rewind(out);
        // A line too long for the buffer would come back as two entries, as fgets stops after 1023
        // characters.
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') {
                line.pop_back();
            }
            output.lines.push_back(line);
        }
        std::fclose(out);
        return output;
    }

    // Holds the data folder and the shots, so it has to live as long as the paths that options()
    // hands out.
    test::TempDir dir;
};

TEST_F(ReplayRun, StateLineGivesTheGameAsItStarts) {
    const ReplayOutput output = run("state\n");
    EXPECT_EQ(output.exitCode, 0);
    ASSERT_EQ(output.lines.size(), 2u) << "the asked-for line and the final one";
    EXPECT_EQ(output.lines[0],
              "frame=0 mode=0 x=50.5 y=50.5 angle=1.57079637 health=100 brightness=1 radioIndex=0 "
              "objectiveIndex=0 radioPending=1 seen=0 monstersAlive=1");
    EXPECT_EQ(output.lines[1], output.lines[0]);
}

TEST_F(ReplayRun, SoundsLineGivesTheEffectsPlayedSinceTheLastOne) {
    // The frames before each sounds command add up to 0, 1 + 2 = 3 and 3 + 20 = 23. With the state
    // line and the final line that makes five lines.
    const ReplayOutput output = run("sounds\nbutton down\nframes 1\nbutton up\nframes 2\nsounds\nframes 20\n"
                                    "sounds\nstate\n");
    ASSERT_EQ(output.lines.size(), 5u);
    EXPECT_EQ(output.lines[0], "sounds frame=0");
    // The shot reaches the creature six squares ahead at once.
    EXPECT_EQ(output.lines[1], "sounds frame=3 shot@50.5,50.5 hit@50.5,44.5166664");
    EXPECT_EQ(output.lines[2], "sounds frame=23") << "each effect is told once";
    EXPECT_EQ(output.lines[3].rfind("frame=23 mode=0 ", 0), 0u) << "the state line is as it was";
}

TEST_F(ReplayRun, HeldKeysActUntilReplacedAndFramesCount) {
    // Both runs reach frame 80 and differ only in how long W is held, 20 frames against 80. The
    // released run must therefore stop at a higher y than the held one.
    const ReplayOutput released = run("keys W\nframes 20\nstate\nkeys\nframes 60\nstate\n");
    const ReplayOutput held = run("keys W\nframes 80\nstate\n");
    ASSERT_EQ(released.lines.size(), 3u);
    EXPECT_EQ(test::stateFields(released.lines[0]).at("frame"), "20");
    EXPECT_LT(test::stateFigure(released.lines[0], "y"), 50.5) << "W walks toward lower y";
    EXPECT_GT(std::stoi(test::stateFields(released.lines[0]).at("seen")), 0)
        << "the view marks what it shows";
    EXPECT_EQ(test::stateFields(released.lines[1]).at("frame"), "80");
    EXPECT_GT(test::stateFigure(released.lines[1], "y"), test::stateFigure(held.lines[0], "y"))
        << "keys alone lets W go";
}

TEST_F(ReplayRun, FrameTimeAppliesToTheFramesThatFollow) {
    const ReplayOutput still = run("dt 0\nkeys W\nframes 10\n");
    const ReplayOutput moving = run("dt 0.02\nkeys W\nframes 10\n");
    ASSERT_EQ(still.lines.size(), 1u);
    // Compared as text, so even a tiny movement would show.
    EXPECT_EQ(test::stateFields(still.lines[0]).at("y"), "50.5") << "frames of no time move nothing";
    EXPECT_LT(test::stateFigure(moving.lines[0], "y"), 50.5);
}

TEST_F(ReplayRun, TheLongestFrameTimeMovesAsOneThirtiethOfASecond) {
    const ReplayOutput longest = run("keys W\ndt 3600\nframes 3\n");
    // 0.04 is already above one thirtieth of a second (about 0.0333), so it is cut to the same
    // step as 3600, the largest value dt accepts.
    const ReplayOutput thirtieth = run("keys W\ndt 0.04\nframes 3\n");
    ASSERT_EQ(longest.lines.size(), 1u);
    EXPECT_EQ(longest.lines[0], thirtieth.lines[0]);
}

TEST_F(ReplayRun, MouseMotionBeyondThe32BitRangeBetweenTwoFramesTurnsAsItsEdgeDoes) {
    // Motion adds up until the next frame. 2147483647 + 1 does not fit in 32 bits and must stay at
    // the edge; a sum that wrapped would become -2147483648, a turn to the other side. The second
    // half does the same at the lower edge.
    const ReplayOutput beyond =
        run("mouse 2147483647\nmouse 1\nframes 1\nmouse -2147483648\nmouse -1\nframes 1\n"
            "state\n");
    const ReplayOutput edge = run("mouse 2147483647\nframes 1\nmouse -2147483648\nframes 1\nstate\n");
    ASSERT_EQ(beyond.lines.size(), 2u);
    EXPECT_EQ(beyond.lines[0], edge.lines[0]);
}

TEST_F(ReplayRun, MouseMotionTurnsTheViewAndEscapeOpensThePda) {
    // ESCAPE is held for a single frame and then let go; the mode is read 200 frames later. The
    // angle is compared with the starting one in StateLineGivesTheGameAsItStarts.
    const ReplayOutput output =
        run("mouse 40\nframes 1\nstate\nkeys ESCAPE\nframes 1\nkeys\nframes 200\nstate\n");
    ASSERT_EQ(output.lines.size(), 3u);
    EXPECT_NE(test::stateFields(output.lines[0]).at("angle"), "1.57079637");
    EXPECT_EQ(test::stateFields(output.lines[1]).at("mode"), "1") << "the PDA is shown";
}

TEST_F(ReplayRun, F12EndsTheRunAndSkipsTheLinesAfterIt) {
    // The first of the five frames sees F12 and ends the run, so the count is 2 + 1 = 3. The state
    // command is skipped, and the one line printed is the final one.
    const ReplayOutput output = run("frames 2\nkeys F12\nframes 5\nstate\nframes 3\n");
    EXPECT_EQ(output.exitCode, 0);
    ASSERT_EQ(output.lines.size(), 1u);
    EXPECT_EQ(test::stateFields(output.lines[0]).at("frame"), "3") << "two frames, then the one that saw F12";
}

TEST_F(ReplayRun, TimedemoAddsFramesPerSecondToTheFinalLineOnly) {
    ReplayOptions timedemo = options();
    timedemo.timedemo = true;
    const ReplayOutput output = run("frames 3\nstate\n", timedemo);
    ASSERT_EQ(output.lines.size(), 2u);
    EXPECT_EQ(test::stateFields(output.lines[0]).count("fps"), 0u);
    // The rate depends on the machine, so it is only required to be above zero.
    EXPECT_GT(test::stateFigure(output.lines[1], "fps"), 0.0);
}

TEST_F(ReplayRun, ShotsArePngFilesOfTheVisiblePictureAndRepeatExactly) {
    const std::string script =
        "keys W\nmouse 25\nframes 30\nshot walk\nstate\nkeys ESCAPE\nframes 40\nshot pda\n";
    ReplayOptions first = options();
    first.shotFolder = dir.file("first");
    ReplayOptions second = options();
    second.shotFolder = dir.file("second");
    const ReplayOutput a = run(script, first);
    const ReplayOutput b = run(script, second);
    EXPECT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.lines, b.lines);
    for (const char* name : {"walk.png", "pda.png"}) {
        const std::vector<std::uint8_t> bytes = test::readFile(dir.file(std::string("first/") + name));
        // Guards the fixed byte positions read below; a shorter file ends the test instead of
        // being read past its end.
        ASSERT_GT(bytes.size(), 24u) << name;
        // The PNG signature has a non-text byte first, so the letters are at 1 to 3.
        EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG") << name;
        // The header's width and height, big-endian, at bytes 16 and 20.
        EXPECT_EQ(bytes[18] * 256 + bytes[19], 320) << name;
        EXPECT_EQ(bytes[22] * 256 + bytes[23], 240) << name;
        EXPECT_EQ(bytes, test::readFile(dir.file(std::string("second/") + name))) << name;
    }
    // The PDA is opened between the two shots, so equal files would mean that a shot does not show
    // the current picture.
    EXPECT_NE(test::readFile(dir.file("first/walk.png")), test::readFile(dir.file("first/pda.png")));
}

TEST_F(ReplayRun, ShotThatCannotBeWrittenStopsTheRunWithExitCode1) {
    // A plain file stands where the shot folder should be, so no picture can be created beneath
    // it.
    test::writeFile(dir.file("taken"), {0});
    ReplayOptions shots = options();
    shots.shotFolder = dir.file("taken");
    EXPECT_EQ(run("frames 1\nshot view\n", shots).exitCode, 1);
}

TEST_F(ReplayRun, GameThatCannotStartEndsWithExitCode0AndNoState) {
    ReplayOptions missing = options();
    missing.data = dir.data("missing");
    const ReplayOutput output = run("frames 10\nstate\n", missing);
    // The exit code is the same as for a finished run; the missing final line is what tells the
    // two apart.
    EXPECT_EQ(output.exitCode, 0);
    EXPECT_TRUE(output.lines.empty());
}

// A full disk is said as the system says it, not as the PNG library's "Write Error".
TEST(PngWriter, AWriteThatFailsIsSaidWithItsReason) {
    const std::vector<std::uint8_t> rgb(16 * 8 * 3, 200);
    testing::internal::CaptureStderr();
    // /dev/full is a Linux device that opens normally but fails writes for lack of space, so the
    // error comes after the file has been opened.
    EXPECT_FALSE(writePngRgb("/dev/full", rgb.data(), 16, 8));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot write /dev/full: No space left on device\n");
}

} // namespace
} // namespace failsafe
