// The tools as they are run: what their command lines refuse, and the exit codes.
#include "demo/data_hash.h"
#include "platform/data_folder.h"
#include "support/fixtures.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace failsafe {
namespace {

// runIn changes folder before the command runs, so a relative path here would be looked up inside
// the temporary folder.
const std::string kBin = FAILSAFE_BINARY_DIR "/bin/";

struct ToolRun {
    // Stays -1 when the pipe cannot be opened. An exit status lies between 0 and 255, so -1
    // matches no code a test expects.
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// Runs the command through the shell with folder as its working directory, so relative names in
// the command are found there. The && keeps the tool from running elsewhere if cd fails, and 2>&1
// is needed because popen hands over stdout alone.
ToolRun runIn(const std::filesystem::path& folder, const std::string& command) {
    ToolRun run;
    std::FILE* pipe = popen(("cd '" + folder.string() + "' && " + command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[512];
    // Reads up to the end of the output before pclose waits for the shell. A line longer than 511
    // characters arrives in pieces, which the appending joins again.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        run.output += buffer;
    }
    const int status = pclose(pipe);
    // pclose gives a wait status, not the exit code itself: on Linux an exit with 2 arrives as
    // 512, from which WEXITSTATUS takes the 2.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// An empty folder name would mean the working directory, or / with a file name after
// it; a script that is no regular file would run as empty or grow without bound.
TEST(ToolCommandLine, EmptyFolderNamesAndScriptsThatAreNoFilesAreRefused) {
    struct Case {
        const char* what;
        std::string command;
        int exitCode;
        std::string output;
    };
    const std::string replay = kBin + "failsafe-replay ";
    const std::string script = FAILSAFE_SOURCE_DIR "/tests/replay/mission.txt";
    // The quoted '' reaches the tool as an empty argument; without the quotes the option would
    // have no argument at all. 5 is the first scale past the range, and 2x begins with a valid
    // number, so a reader that stops at the first odd character would accept it. Refusals end with
    // 2 in the replay tool and with 1 in failsafe-mkdata.
    const std::vector<Case> cases = {
        {"replay with an empty data folder", replay + script + " --data ''", 2,
         "failsafe-replay: --data takes a non-empty DIR, not '' (--help lists the options)\n"},
        {"replay with an empty shot folder", replay + script + " --shots ''", 2,
         "failsafe-replay: --shots takes a non-empty DIR, not '' (--help lists the options)\n"},
        {"replay at a render scale past 4", replay + script + " --render-scale 5", 2,
         "failsafe-replay: --render-scale takes a whole number from 1 to 4, not '5' (--help lists the "
         "options)\n"},
        {"replay at a render scale that is no number", replay + script + " --render-scale 2x", 2,
         "failsafe-replay: --render-scale takes a whole number from 1 to 4, not '2x' (--help lists the "
         "options)\n"},
        {"replay at an unknown aspect", replay + script + " --aspect 5:4", 2,
         "failsafe-replay: --aspect takes 4:3, 16:10, 16:9 or 21:9, not '5:4' (--help lists the options)\n"},
        {"replay of an endless device", replay + "/dev/zero", 2, "/dev/zero: not a regular file\n"},
        {"replay of a directory", replay + "assets", 2, "assets: Is a directory\n"},
        {"mkdata into an empty folder name", kBin + "failsafe-mkdata ''", 1,
         "the data folder to write has an empty name\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        // Gives the directory case its relative name "assets". The link is made for every case, so
        // the count of entries below is the same for all.
        std::filesystem::create_directory_symlink(FAILSAFE_SOURCE_DIR "/assets", dir.path() / "assets");
        const ToolRun run = runIn(dir.path(), c.command);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.output, c.output);
        // The one entry is the assets link. Anything a refused command left in its working
        // directory would raise the count to 2.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
            << "nothing is written beside the sources";
    }
}

TEST(ToolCommandLine, HelpListsEveryOptionAndScriptCommandAndSucceeds) {
    test::TempDir dir;
    for (const std::string tool : {"failsafe-replay", "failsafe-mkdata"}) {
        SCOPED_TRACE(tool);
        const ToolRun help = runIn(dir.path(), kBin + tool + " --help");
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(runIn(dir.path(), kBin + tool + " -h").output, help.output);
        // An unknown option ends each tool with the same code as its refusals in the test above.
        EXPECT_EQ(runIn(dir.path(), kBin + tool + " --bogus").exitCode, tool == "failsafe-replay" ? 2 : 1);
    }
    const std::string usage = runIn(dir.path(), kBin + "failsafe-replay --help").output;
    // The two leading spaces of "  state" and "  sounds" look for them as indented entries of the
    // list, not as words within a sentence.
    for (const char* shown : {"clock HZ", "dt SECONDS", "keys NAME", "mouse DX", "button down|up", "frames N",
                              "shot NAME", "  state", "  sounds", "data HASH", "final STATE", "--shots DIR",
                              "--timedemo", "--data DIR", "--soak SEED FRAMES", "ESCAPE"}) {
        EXPECT_NE(usage.find(shown), std::string::npos) << shown;
    }
    // The quotes keep the space before the 1. Number parsers such as strtol skip leading blanks,
    // so this value is refused only if the whole argument is checked.
    const ToolRun strict = runIn(dir.path(), kBin + "failsafe-replay --soak ' 1' 10");
    EXPECT_EQ(strict.exitCode, 2);
    EXPECT_NE(strict.output.find("--soak takes a whole number"), std::string::npos) << strict.output;
}

// A recording says what it was made on and where it ended; the runner tells a
// replay that went elsewhere by its exit code, and says what it found either way.
TEST(ToolCommandLine, TheRunnerComparesARecordingsDataAndEndWithItsOwn) {
    const std::string replay = kBin + "failsafe-replay ";
    const std::string data = FAILSAFE_SOURCE_DIR "/data";
    // Computed here from the same folder that the runner gets through --data, so a script carrying
    // this hash counts as recorded on the runner's own data.
    const std::string hash = dataHashText(DataFolder(data));
    test::TempDir dir;
    test::writeTextFile(dir.file("walk.txt"), "keys W\nframes 30\n");
    const ToolRun walk = runIn(dir.path(), replay + "walk.txt --data " + data);
    // Every case below is built from this run's output, so the test stops here if the run failed.
    ASSERT_EQ(walk.exitCode, 0) << walk.output;
    // Drops the closing newline; what remains is taken as the state line, since this script makes
    // the runner print nothing else. The same text later serves as the recorded end and as the end
    // expected of each replay.
    const std::string end = walk.output.substr(0, walk.output.size() - 1);
    const std::string head = "# Recorded with failsafe --record\ndata " + hash + "\nkeys W\nframes 30\n";
    struct Case {
        const char* what;
        std::string script;
        int exitCode;
        std::string said; // found in what the runner said
    };
    // Only an end that differs gives exit code 3; other data or a missing end is reported but
    // still exits with 0. The script made on other data has no opening comment, which puts its
    // data line at demo.txt:1. In the last case "final frame=3" has no newline, so it is dropped
    // instead of being compared as a different end.
    const std::vector<Case> cases = {
        {"a whole recording that ends where it did", head + "final " + end + "\n", 0,
         "the replay ends in the recorded state (line 5)\n"},
        {"one that ends elsewhere", head + "final frame=30 mode=0\n", 3,
         "the replay ends in another state than the recording (line 5):\n  recorded: frame=30 mode=0\n"
         "  replayed: " +
             end + "\n"},
        {"one made on other data", "data 0123456789abcdef\nkeys W\nframes 30\nfinal " + end + "\n", 0,
         "demo.txt:1: recorded on other data (0123456789abcdef) than this (" + hash + ")"},
        {"one cut short", head, 0, "demo.txt: the recording ends without its final line"},
        {"one cut inside a line", head + "final frame=3", 0,
         "demo.txt:5: the last line has no end, the file was cut there: that line is left out\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeTextFile(dir.file("demo.txt"), c.script);
        const ToolRun run = runIn(dir.path(), replay + "demo.txt --data " + data);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        // Each script holds W for the same 30 frames on the same data, so the runner must print
        // the same end state whatever the recording claims.
        EXPECT_NE(run.output.find(end + "\n"), std::string::npos) << run.output;
    }
}

} // namespace
} // namespace failsafe
