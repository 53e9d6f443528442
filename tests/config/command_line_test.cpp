/*
 * Checks the command line parser with tables of arguments. Accepted lines are compared field by
 * field with an expected CommandLine; refused ones must give the Refuse action and a message that
 * holds a given text. Both tables go through parse, which supplies the program name, and the last
 * test looks at the usage and version texts.
 */
#include "config/command_line.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace failsafe {
namespace {

// Takes the vector by value, so putting the program's name in front, where argv[0] stands, leaves
// the case's own list unchanged.
CommandLine parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "failsafe");
    return parseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
    struct Case {
        const char* name;
        std::vector<const char*> arguments;
        CommandLine expected;
    };
    // Starts from a default CommandLine and applies one change, so a case names just the fields
    // its arguments set; the comparisons below then also catch an option that disturbs another
    // field.
    auto with = [](auto change) {
        CommandLine line;
        change(line);
        return line;
    };
    const std::vector<Case> cases = {
        {"nothing plays with the settings", {}, CommandLine{}},
        {"help", {"--help"}, with([](CommandLine& l) { l.action = LaunchAction::ShowHelp; })},
        {"help, short", {"-h"}, with([](CommandLine& l) { l.action = LaunchAction::ShowHelp; })},
        {"-- ends the options", {"--window", "--"}, with([](CommandLine& l) {
             // The bare -- adds nothing itself, and the option before it still counts.
             l.startMode = StartMode::Window;
         })},
        {"help wins over version", {"--version", "--help"}, with([](CommandLine& l) {
             l.action = LaunchAction::ShowHelp;
         })},
        {"version", {"--version"}, with([](CommandLine& l) { l.action = LaunchAction::ShowVersion; })},
        {"window", {"--window"}, with([](CommandLine& l) { l.startMode = StartMode::Window; })},
        {"the last start mode counts", {"--window", "--fullscreen"}, with([](CommandLine& l) {
             // Both options write the same field, so the later one replaces the earlier without an
             // error.
             l.startMode = StartMode::Fullscreen;
         })},
        {"scale", {"--scale", "2"}, with([](CommandLine& l) { l.scale = 2; })},
        {"no sound", {"--nosound", "--window"}, with([](CommandLine& l) {
             l.noSound = true;
             l.startMode = StartMode::Window;
         })},
        {"scale with =", {"--scale=16"}, with([](CommandLine& l) { l.scale = 16; })},
        {"render scale and aspect", {"--render-scale", "3", "--aspect=21:9"}, with([](CommandLine& l) {
             // One value comes as its own argument and the other after =, mixed in a single line.
             l.renderScale = 3;
             l.aspect = "21:9";
         })},
        {"data", {"--data", "/tmp/d"}, with([](CommandLine& l) { l.dataFolder = "/tmp/d"; })},
        {"a value may start with a dash", {"--record", "-take1.txt"}, with([](CommandLine& l) {
             // An option that needs a value takes the next argument whole, so -take1.txt is not
             // read as an unknown option.
             l.recordPath = "-take1.txt";
         })},
        {"play and config", {"--play=demo.txt", "--config", "my.cfg"}, with([](CommandLine& l) {
             l.playPath = "demo.txt";
             l.configPath = "my.cfg";
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = parse(c.arguments);
        // A refused line carries its reason in error, which is printed here to show why a case
        // expected to pass did not.
        EXPECT_EQ(line.action, c.expected.action) << line.error;
        EXPECT_EQ(line.startMode, c.expected.startMode);
        EXPECT_EQ(line.scale, c.expected.scale);
        EXPECT_EQ(line.renderScale, c.expected.renderScale);
        EXPECT_EQ(line.aspect, c.expected.aspect);
        EXPECT_EQ(line.noSound, c.expected.noSound);
        EXPECT_EQ(line.dataFolder, c.expected.dataFolder);
        EXPECT_EQ(line.recordPath, c.expected.recordPath);
        EXPECT_EQ(line.playPath, c.expected.playPath);
        EXPECT_EQ(line.configPath, c.expected.configPath);
    }
}

TEST(CommandLine, RefusesWhatItCannotUseAndSaysWhy) {
    struct Case {
        std::vector<const char*> arguments;
        // A part of the message is enough: once one case spells out the range, the others give
        // just the rejected value.
        const char* error;
    };
    // The scale values 0 and 17 lie just outside 1 to 16, while 2x, +3 and a 3 with a space on
    // either side show that the whole text must be plain digits. After -- even --help is a plain
    // argument, and those are refused. The escape byte must come back as the four characters \x1B,
    // so that printing the message cannot drive the terminal. An unknown option is refused even
    // when --help came before it.
    const std::vector<Case> cases = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"-w"}, "unknown option '-w'"},
        {{"--help=me"}, "--help takes no value"},
        {{"level.txt"}, "unexpected argument 'level.txt'"},
        {{"--scale"}, "--scale needs a value"},
        {{"--scale", "0"}, "--scale takes a whole number from 1 to 16, not '0'"},
        {{"--scale", "17"}, "not '17'"},
        {{"--scale", "2x"}, "not '2x'"},
        {{"--scale=-3"}, "not '-3'"},
        {{"--data="}, "--data takes a non-empty DIR, not ''"},
        {{"--scale", " 3"}, "not ' 3'"},
        {{"--scale", "3 "}, "not '3 '"},
        {{"--scale", "+3"}, "not '+3'"},
        {{"--render-scale", "5"}, "--render-scale takes a whole number from 1 to 4, not '5'"},
        {{"--aspect", "4:4"}, "--aspect takes 4:3, 16:10, 16:9, 21:9 or auto, not '4:4'"},
        {{"--", "--help"}, "unexpected argument '--help'"},
        {{"--\x1b]0;x"}, "unknown option '--\\x1B]0;x'"},
        {{"--record", "a", "--play", "b"}, "--record and --play cannot be used together"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.action, LaunchAction::Refuse);
        EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
    }
}

TEST(CommandLine, UsageNamesEveryOption) {
    const std::string usage = usageText();
    for (const char* option :
         {"-h, --help", "--version", "--window", "--fullscreen", "--nosound", "--scale N", "--render-scale N",
          "--aspect A", "--data DIR", "--record FILE", "--play FILE", "--config FILE"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    EXPECT_NE(usage.find("(from 1 to 16)"), std::string::npos) << usage;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix; the text may go on after the space.
    EXPECT_EQ(versionText().rfind("failsafe ", 0), 0u);
}

} // namespace
} // namespace failsafe
