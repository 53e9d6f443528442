/*
 * Checks how replay script text becomes a list of ReplayCommand at three levels: parseReplayLine
 * on one line, parseReplayScript on a whole text and loadReplayScript on a file. The line parser
 * gives the bare reason for an error, the script parser puts the script's name and the line number
 * before it, and the loader adds failures of opening and size. Many tests are tables of input and
 * expected result, with fresh output variables for each row so that no row leans on the one
 * before. A script with a data command counts as a recording, which brings in warnings about cut
 * files and other data.
 */
#include "replay/replay_script.h"
#include "support/fixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace failsafe {
namespace {

using namespace std::string_literals;

// A row holds the whole expected command. Fields that its command does not use stand at zero,
// false or empty, so a parser that leaves something else in them fails too.
struct GoodLine {
    const char* text;
    ReplayOp op;
    double seconds;
    std::vector<std::int32_t> keys;
    std::int32_t amount;
    bool down;
    const char* name;
};

// The rows also fix the edges of the syntax: dt accepts 0 and 3600 themselves, blanks before a
// command and a trailing \r are dropped, and the words after final are joined by single spaces.
// The clock command is tested in TheClockRateComesOnceBeforeTheFirstFrames, because its place in
// the script matters.
TEST(ReplayParser, ReadsEveryCommand) {
    const std::vector<GoodLine> lines = {
        {"dt 0.025", ReplayOp::FrameTime, 0.025, {}, 0, false, ""},
        {"dt 0", ReplayOp::FrameTime, 0.0, {}, 0, false, ""},
        {"dt 3600", ReplayOp::FrameTime, 3600.0, {}, 0, false, ""},
        {"  keys W SPACE   # hold both", ReplayOp::Keys, 0.0, {VkW, VkSpace}, 0, false, ""},
        {"keys A S D ENTER ESCAPE F12 UP DOWN LEFT RIGHT",
         ReplayOp::Keys,
         0.0,
         {VkA, VkS, VkD, VkReturn, VkEscape, VkF12, VkUp, VkDown, VkLeft, VkRight},
         0,
         false,
         ""},
        {"keys", ReplayOp::Keys, 0.0, {}, 0, false, ""},
        {"mouse -12", ReplayOp::Mouse, 0.0, {}, -12, false, ""},
        {"button down", ReplayOp::Button, 0.0, {}, 0, true, ""},
        {"button up", ReplayOp::Button, 0.0, {}, 0, false, ""},
        {"frames 600", ReplayOp::Frames, 0.0, {}, 600, false, ""},
        {"shot pda-open", ReplayOp::Shot, 0.0, {}, 0, false, "pda-open"},
        {"\tstate\r", ReplayOp::State, 0.0, {}, 0, false, ""},
        {"sounds # since the last", ReplayOp::Sounds, 0.0, {}, 0, false, ""},
        {"data 0123456789abcdef", ReplayOp::Data, 0.0, {}, 0, false, "0123456789abcdef"},
        {"final frame=3  mode=0 x=50.5\r", ReplayOp::Final, 0.0, {}, 0, false, "frame=3 mode=0 x=50.5"},
    };
    for (const GoodLine& line : lines) {
        ReplayCommand command;
        // Starts as the wrong answer, so the parser has to set it for the row to pass.
        bool isCommand = false;
        std::string error;
        // The 7 is an arbitrary line number that must come back in command.line. A failed parse
        // ends the test here, since the fields of a refused line mean nothing.
        ASSERT_TRUE(parseReplayLine(line.text, 7, command, isCommand, error)) << line.text << ": " << error;
        EXPECT_TRUE(isCommand) << line.text;
        EXPECT_EQ(command.op, line.op) << line.text;
        EXPECT_EQ(command.line, 7);
        EXPECT_DOUBLE_EQ(command.seconds, line.seconds) << line.text;
        // Only the first keyCount entries of keys count. "keys W SPACE" gives a count of 2 and is
        // compared as {VkW, VkSpace}; a bare "keys" gives 0 and an empty list, which is how a
        // script lets go of its keys.
        EXPECT_EQ(std::vector<std::int32_t>(command.keys.begin(), command.keys.begin() + command.keyCount),
                  line.keys)
            << line.text;
        EXPECT_EQ(command.amount, line.amount) << line.text;
        EXPECT_EQ(command.down, line.down) << line.text;
        // name serves three commands: the picture name of shot, the hash of data and the state
        // line of final.
        EXPECT_EQ(command.name, line.name) << line.text;
    }
}

TEST(ReplayParser, BlankAndCommentLinesAreNoCommands) {
    for (const char* text : {"", "   ", "\r", "# a comment", "   # keys W"}) {
        ReplayCommand command;
        // Starts true here, the reverse of the other tests, so a parser that returns success
        // without touching it is caught.
        bool isCommand = true;
        std::string error;
        EXPECT_TRUE(parseReplayLine(text, 1, command, isCommand, error)) << text;
        EXPECT_FALSE(isCommand) << text;
    }
}

// Commands and key names are case-sensitive, and words left over after a command's arguments make
// the line an error rather than being ignored.
TEST(ReplayParser, RejectsBadLinesSayingWhy) {
    struct BadLine {
        const char* text;
        // A part of the expected error, looked up with find, so a row can give just the words that
        // tell its error from the others.
        const char* message;
    };
    // Several rows sit just past a limit: the long keys line names 17 keys where 16 are allowed,
    // dt 3600.001 is a little over the accepted 3600, and frames 99999999999 does not fit in 32
    // bits. A shot name becomes a file name in the shot folder, so one with a slash is refused.
    const std::vector<BadLine> lines = {
        {"jump", "unknown command 'jump'"},
        {"Keys W", "unknown command 'Keys'"},
        {"keys W Q", "unknown key 'Q'"},
        {"keys w", "unknown key 'w'"},
        {"keys W A S D W A S D W A S D W A S D W", "at most 16"},
        {"dt", "dt takes one number"},
        {"dt -0.5", "dt takes one number"},
        {"dt fast", "dt takes one number"},
        {"dt 0.1s", "dt takes one number"},
        {"dt nan", "dt takes one number"},
        {"dt inf", "dt takes one number"},
        {"dt 3600.001", "dt takes one number of seconds, from 0 to 3600"},
        {"dt 1e9", "dt takes one number"},
        {"dt 1e308", "dt takes one number"},
        {"dt 0.1 0.2", "dt takes one number"},
        {"frames", "frames takes one whole number"},
        {"frames -1", "frames takes one whole number"},
        {"frames 1.5", "frames takes one whole number"},
        {"frames 99999999999", "frames takes one whole number"},
        {"mouse", "mouse takes one whole number"},
        {"mouse 3x", "mouse takes one whole number"},
        {"button left", "button takes down or up"},
        {"button", "button takes down or up"},
        {"shot", "shot takes one name"},
        {"shot a b", "shot takes one name"},
        {"shot ../outside", "must be a plain file name"},
        {"shot a/b", "must be a plain file name"},
        {"state now", "state takes nothing"},
        {"sounds all", "sounds takes nothing"},
        {"clock", "clock takes one whole number of counter ticks per second, above 0"},
        {"clock 0", "clock takes one whole number"},
        {"clock 1e9", "clock takes one whole number"},
        {"data", "data takes the data's hash, 16 hex digits"},
        {"data 0123456789ABCDEF", "data takes the data's hash"},
        {"data 0123456789abcde", "data takes the data's hash"},
        {"data 0123456789abcdef 0", "data takes the data's hash"},
        {"final", "final takes the state line the recording ended in"},
    };
    for (const BadLine& line : lines) {
        ReplayCommand command;
        bool isCommand = false;
        std::string error;
        EXPECT_FALSE(parseReplayLine(line.text, 1, command, isCommand, error)) << line.text;
        EXPECT_NE(error.find(line.message), std::string::npos) << line.text << " gave: " << error;
    }
}

TEST(ReplayParser, ScriptErrorNamesTheFileAndTheLineCountingBlanksAndComments) {
    // The bad line is the third command but the sixth line of the text: a comment, a blank line
    // and a second comment stand between the commands. The error must say 6, the number an editor
    // shows.
    const std::string script = "# walk\nkeys W\n\nframes 10\r\n   # look\nframes ten\nstate\n";
    std::vector<ReplayCommand> commands;
    std::string error;
    EXPECT_FALSE(parseReplayScript(script, "walk.txt", commands, error));
    EXPECT_EQ(error, "walk.txt:6: frames takes one whole number, 0 or more");
}

TEST(ReplayParser, ScriptKeepsItsCommandsInOrderWithTheirLines) {
    const std::string script = "keys W\n\n# pause\nframes 10\nstate";
    std::vector<ReplayCommand> commands;
    std::string error;
    ASSERT_TRUE(parseReplayScript(script, "walk.txt", commands, error)) << error;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].op, ReplayOp::Keys);
    EXPECT_EQ(commands[1].op, ReplayOp::Frames);
    EXPECT_EQ(commands[1].line, 4);
    EXPECT_EQ(commands[2].op, ReplayOp::State);
    EXPECT_EQ(commands[2].line, 5);
}

// The rate may be given once, and dt may stand between it and the first frames. A script without a
// clock command gets 1000000000 ticks per second.
TEST(ReplayParser, TheClockRateComesOnceBeforeTheFirstFrames) {
    struct Case {
        const char* script;
        const char* error; // empty when the script is good
        // Compared only when the script is good; the rows with an error carry 0 to fill the field.
        std::int64_t rate;
    };
    const std::vector<Case> cases = {
        {"keys W\nframes 2\n", "", 1'000'000'000},
        {"# demo\nclock 24000000\ndt 0.01\nframes 2\n", "", 24'000'000},
        {"frames 1\nclock 10000000\n", "demo:2: clock comes once, before the first frames", 0},
        {"clock 10000000\nclock 10000000\n", "demo:2: clock comes once, before the first frames", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<ReplayCommand> commands;
        std::string error;
        const bool good = parseReplayScript(c.script, "demo", commands, error);
        EXPECT_EQ(error, c.error);
        // The return value and the error text must agree: success leaves the error empty and
        // failure fills it.
        EXPECT_EQ(good, error.empty());
        if (good) {
            EXPECT_EQ(scriptClockRate(commands), c.rate);
        }
    }
}

TEST(ReplayParser, MissingScriptFileIsNamedInTheError) {
    std::vector<ReplayCommand> commands;
    std::string error;
    EXPECT_FALSE(loadReplayScript("/nonexistent/folder/script.txt", commands, error));
    // The end of the message is the system's own text for a file that does not exist.
    EXPECT_EQ(error, "cannot open /nonexistent/folder/script.txt: No such file or directory");
}

// The number parsers stop at a NUL, so a line with one would run as its first part.
TEST(ReplayParser, ANulByteInALineIsAnError) {
    // The s suffix keeps the bytes after the NUL: as a plain literal the first text would reach
    // the parser as "frames 1", a good line. The last text has its NUL inside a comment, which is
    // refused as well.
    for (const std::string& text : {"frames 1\0junk"s, "\0"s, "state # \0"s}) {
        ReplayCommand command;
        bool isCommand = false;
        std::string error;
        EXPECT_FALSE(parseReplayLine(text, 3, command, isCommand, error)) << text.size();
        EXPECT_EQ(error, "a NUL byte in the line");
    }
    std::vector<ReplayCommand> commands;
    std::string error;
    EXPECT_FALSE(parseReplayScript("frames 1\nframes 2\0\n"s, "nul.txt", commands, error));
    EXPECT_EQ(error, "nul.txt:2: a NUL byte in the line");
}

// Each would once be read without end, hang, or run as an empty script.
TEST(ReplayParser, AScriptThatIsNoRegularFileOrTooLongIsRefusedNamingIt) {
    // Each case brings a make function that puts something at the path and a message that, set
    // after the path, is the whole expected error.
    std::vector<test::FileCase> cases = test::noRegularFiles();
    cases.push_back(
        test::fileLongerThan(kMaxReplayScriptBytes, ": longer than 32 MB, the most a script may be"));
    // Exactly at the bound it is read, and its bytes (all NUL) then refused.
    cases.push_back({"at the bound",
                     [](const std::string& path) {
                         test::writeFile(path, {});
                         std::filesystem::resize_file(path, kMaxReplayScriptBytes);
                     },
                     ":1: a NUL byte in the line"});
    for (const test::FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that what one make function leaves at script.txt is not
        // in the way of the next.
        test::TempDir dir;
        const std::string path = dir.file("script.txt");
        c.make(path);
        std::vector<ReplayCommand> commands;
        std::string error;
        EXPECT_FALSE(loadReplayScript(path, commands, error));
        EXPECT_EQ(error, path + c.message);
    }
}

// A recording (it names its data) cut anywhere: by a kill, a crash or a full disk.
// Only its whole lines are replayed, and a replay is told what is missing.
TEST(ReplayParser, ACutRecordingKeepsItsWholeLinesAndSaysWhatIsMissing) {
    // Eight lines but seven commands, as the first line is a comment. The frames add up to the 15
    // in the final line.
    const std::string recording =
        "# Recorded with failsafe --record\nclock 1000000000\ndata 0123456789abcdef\n"
        "keys W SPACE\nframes 12\nmouse -25\nframes 3\nfinal frame=15 mode=0\n";
    const std::string noFinal = "ends without its final line";
    const std::string cutLine = "the last line has no end, the file was cut there: that line is left out";
    struct Case {
        const char* name;
        std::string text;
        std::size_t commands;
        // In the order they are reported: the cut line first, then the absent final line.
        std::vector<std::string> warnings; // each found in its warning
    };
    // The cuts are chosen where the remainder could still be read as a command. Cutting "frames
    // 12" after eight characters leaves "frames 1", which would run 1 frame instead of 12, so the
    // line is dropped and clock, data and keys remain: 3 commands. The hand-written script has no
    // data command, so its unfinished last line is kept without a warning.
    const std::vector<Case> cases = {
        {"whole", recording, 7, {}},
        {"cut after a whole line", recording.substr(0, recording.find("mouse")), 4, {noFinal}},
        {"cut inside keys W SPACE, which would read as keys",
         recording.substr(0, recording.find("keys W") + 4),
         2,
         {":4: " + cutLine, noFinal}},
        {"cut inside a number",
         recording.substr(0, recording.find("frames 12") + 8),
         3,
         {":5: " + cutLine, noFinal}},
        {"cut inside the final line",
         recording.substr(0, recording.size() - 4),
         6,
         {":8: " + cutLine, noFinal}},
        {"a hand-written script without a last newline keeps its last line", "keys W\nframes 12", 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.file("demo.txt");
        test::writeTextFile(path, c.text);
        std::vector<ReplayCommand> commands;
        std::string error;
        std::vector<std::string> warnings;
        // A cut recording still loads with success; the damage is told only through warnings.
        ASSERT_TRUE(loadReplayScript(path, commands, error, warnings)) << error;
        EXPECT_EQ(commands.size(), c.commands);
        ASSERT_EQ(warnings.size(), c.warnings.size());
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            // rfind with position 0 matches only at the start, so this checks that the warning
            // begins with the path.
            EXPECT_EQ(warnings[i].rfind(path, 0), 0u) << warnings[i];
            EXPECT_NE(warnings[i].find(c.warnings[i]), std::string::npos) << warnings[i];
        }
    }
}

// The warning starts with the line of the data command, here 2. It is empty when the hashes match,
// and also when the script names no data, since there is nothing to compare.
TEST(ReplayParser, ARecordingOnOtherDataIsToldApart) {
    std::vector<ReplayCommand> commands;
    std::string error;
    ASSERT_TRUE(parseReplayScript("keys W\ndata 0123456789abcdef\nframes 1\n", "demo", commands, error));
    EXPECT_EQ(otherDataWarning(commands, "0123456789abcdef"), "");
    EXPECT_EQ(otherDataWarning(commands, "fedcba9876543210"),
              "2: recorded on other data (0123456789abcdef) than this (fedcba9876543210); the replay may go "
              "another way");
    // The vector is filled a second time, so the empty warning below also depends on the first
    // script's data command being gone.
    ASSERT_TRUE(parseReplayScript("keys W\nframes 1\n", "script", commands, error));
    EXPECT_EQ(otherDataWarning(commands, "fedcba9876543210"), "");
}

} // namespace
} // namespace failsafe
