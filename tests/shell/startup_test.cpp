/*
 * Plays the game from start to exit on a headless platform and checks what a player would be left
 * with: the exit code, the message shown, the text on stderr, and whether display and cursor were
 * given back. A test prepares a data folder in its temporary directory, or leaves it out, then
 * sets the platform to fail, hold a key or ask to quit. All of that has to come before runGame,
 * which returns only once the game is over.
 */
#include "headless/headless_platform.h"
#include "shell/startup.h"
#include "support/fixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace failsafe {
namespace {

class Startup : public testing::Test {
protected:
    // Runs the whole game; returns the exit code and keeps what went to stderr.
    int run(HeadlessPlatform& platform) {
        testing::internal::CaptureStderr();
        const int code = runGame(platform, dir.data("data"));
        errors = testing::internal::GetCapturedStderr();
        return code;
    }

    // GoogleTest builds a new fixture for each test, so no test sees the data folder of another.
    test::TempDir dir;
    std::string errors;
};

TEST_F(Startup, MissingDataFolderShowsTheFailureAndItsCauseWithoutOpeningTheDisplay) {
    HeadlessPlatform platform;
    EXPECT_EQ(run(platform), kStartupFailureExitCode);
    EXPECT_EQ(platform.messageCount(), 1);
    const std::string cause = "cannot open " + dir.file("data/map2.raw") + ": No such file or directory";
    EXPECT_EQ(platform.lastMessage(), "Direct Draw failed\n" + cause);
    EXPECT_EQ(platform.lastCaption(), "Error");
    EXPECT_EQ(platform.displayOpenCount(), 0);
    // The two reports differ in order: the message shown puts the general failure first and its
    // cause below, while stderr has the cause first and then the caption with the failure.
    EXPECT_EQ(errors, cause + "\nError: Direct Draw failed\n");
}

// Each start says only its own cause: what failed before it is not shown again.
TEST_F(Startup, EachFailedStartShowsItsOwnCause) {
    test::writeDataFolder(dir.file("data"));
    // The order puts a display failure both before and after a missing file, so a cause kept from
    // an earlier start would show up in either direction.
    for (const bool displayFails : {true, false, true}) {
        SCOPED_TRACE(displayFails);
        HeadlessPlatform platform;
        platform.failDisplayOpen(displayFails);
        testing::internal::CaptureStderr();
        // When the display works, the failure comes from the folder "elsewhere", which is never
        // written. The run helper is not used here because it reads only "data".
        const int code = runGame(platform, dir.data(displayFails ? "data" : "elsewhere"));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, kStartupFailureExitCode);
        EXPECT_EQ(platform.lastMessage(),
                  displayFails ? "Direct Draw failed\ncannot open the display: headless display set to fail"
                               : "Direct Draw failed\ncannot open " + dir.file("elsewhere/map2.raw") +
                                     ": No such file or directory");
    }
}

TEST_F(Startup, EachMissingFileIsNamedAndTheDisplayIsReleased) {
    for (const std::string name : {"map2.raw", "palette.pal", "font.raw", "textures/monster2dead.raw"}) {
        SCOPED_TRACE(name);
        // Writing the folder again brings back the file removed in the round before, so exactly
        // one is missing each time.
        test::writeDataFolder(dir.file("data"));
        std::filesystem::remove(dir.file("data/" + name));
        HeadlessPlatform platform;
        EXPECT_EQ(run(platform), kStartupFailureExitCode);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(platform.lastMessage().rfind("Direct Draw failed\n", 0), 0u) << platform.lastMessage();
        EXPECT_NE(errors.find(dir.file("data/" + name)), std::string::npos) << errors;
        EXPECT_FALSE(platform.isDisplayOpen());
        EXPECT_TRUE(platform.isCursorVisible());
    }
}

TEST_F(Startup, F12HeldAtStartEndsOnTheFirstFrameAndReleasesTheDisplay) {
    test::writeDataFolder(dir.file("data"));
    HeadlessPlatform platform;
    // Nothing can press a key while runGame is running, so F12 is already down when the first
    // frame reads it.
    platform.setKey(VkF12, true);
    EXPECT_EQ(run(platform), 0);
    EXPECT_EQ(platform.messageCount(), 0);
    EXPECT_EQ(platform.displayOpenCount(), 1);
    EXPECT_FALSE(platform.isDisplayOpen());
    EXPECT_TRUE(platform.isCursorVisible());
}

TEST_F(Startup, AQuitRequestEndsTheGameLikeF12) {
    test::writeDataFolder(dir.file("data"));
    HeadlessPlatform platform;
    platform.requestQuit();
    EXPECT_EQ(run(platform), 0);
    EXPECT_EQ(platform.messageCount(), 0);
    EXPECT_FALSE(platform.isDisplayOpen());
}

} // namespace
} // namespace failsafe
