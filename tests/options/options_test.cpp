/*
 * Checks the strict number readers, the text helpers for messages, and the table-driven command
 * line reader. The readers return whether a text was accepted and write the output only when it
 * was. For the command line, kLineFields ties each option name to a member of Line; readArguments
 * fills a Line from the words through that table, and optionLines prints the usage from the same
 * table, so a changed field affects both.
 */
#include "options/arguments.h"
#include "options/text.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace failsafe {
namespace {

TEST(Numbers, WholeNumbersAreTheDigitsAndNothingElse) {
    struct Case {
        const char* text;
        bool reads;
        std::int64_t value;
    };
    // The limits are -16 to 16 and both ends are accepted. Leading zeros do not mean octal, and
    // signs other than one minus, spaces and trailing characters are refused, as is a number too
    // long for 64 bits.
    const std::vector<Case> cases = {
        {"0", true, 0},
        {"16", true, 16},
        {"-16", true, -16},
        {"007", true, 7},
        {"17", false, 0},
        {"-17", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {" 3", false, 0},
        {"3 ", false, 0},
        {"+3", false, 0},
        {"0x10", false, 0},
        {"3.0", false, 0},
        {"1e1", false, 0},
        {"3\n", false, 0},
        {"--3", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A value outside the limits, so that any write on refusal shows.
        std::int64_t value = -99;
        EXPECT_EQ(readWholeNumber(c.text, std::int64_t{-16}, std::int64_t{16}, value), c.reads);
        EXPECT_EQ(value, c.reads ? c.value : -99) << "a refused text leaves the value";
    }
    std::int32_t narrow = 0;
    // The lowest 32-bit number has no positive counterpart in 32 bits, so reading the digits first
    // and negating them in that type would overflow.
    EXPECT_TRUE(readWholeNumber("-2147483648", std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max(), narrow));
    EXPECT_EQ(narrow, std::numeric_limits<std::int32_t>::min());
}

TEST(Numbers, DecimalsAreWrittenOutAndNeverInfinityNanOrHex) {
    struct Case {
        const char* text;
        bool reads;
        double value;
    };
    // The range is 0 to 100 with the low end left out, which is why "0" is refused here. "1e400"
    // is well formed but too large for a double.
    const std::vector<Case> cases = {
        {"1", true, 1.0},       {"0.25", true, 0.25}, {".5", true, 0.5},     {"2.", true, 2.0},
        {"1e-05", true, 1e-05}, {"1E2", true, 100.0}, {"0", false, 0.0},     {"100.5", false, 0.0},
        {"inf", false, 0.0},    {"nan", false, 0.0},  {"0x1p1", false, 0.0}, {"1e", false, 0.0},
        {".", false, 0.0},      {" 1", false, 0.0},   {"1 ", false, 0.0},    {"+1", false, 0.0},
        {"1e400", false, 0.0},  {"-0.5", false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -99.0;
        EXPECT_EQ(readDecimal(c.text, 0.0, 100.0, true, value), c.reads);
        EXPECT_EQ(value, c.reads ? c.value : -99.0);
    }
    double zero = -1.0;
    EXPECT_TRUE(readDecimal("0", 0.0, 1.0, false, zero)) << "without aboveLow the low end is in";
    EXPECT_EQ(zero, 0.0);
}

TEST(Numbers, DecimalTextReadsBackToTheSameNumber) {
    // The limits passed to readDecimal below are wide enough for all of these, so a failure points
    // to the text. The comparison is exact, which needs enough digits for values such as one
    // third.
    for (const double value : {1.0, 100.0, 0.5, 0.1, 1.0 / 3.0, 0.0075000003562308848, 1e-05, -2.25}) {
        SCOPED_TRACE(value);
        const std::string text = decimalText(value);
        double back = 0.0;
        EXPECT_TRUE(readDecimal(text, -10.0, 1000.0, false, back)) << text;
        EXPECT_EQ(back, value) << text;
    }
    EXPECT_EQ(decimalText(1.0), "1");
    EXPECT_EQ(decimalText(100.0), "100");
    // Digits beyond those needed are not written: a fixed 17 digits would also read back but would
    // not give "0.1".
    EXPECT_EQ(decimalText(0.1), "0.1");
}

TEST(Text, EchoedValuesAreQuotedEscapedAndCut) {
    EXPECT_EQ(echoed("Space"), "'Space'");
    // A control character becomes \x and two capital hex digits, so it cannot act on a terminal.
    // The quote is escaped too, because it would otherwise look like the end of the value.
    EXPECT_EQ(echoed("a\x1b[2Jb"), "'a\\x1B[2Jb'");
    EXPECT_EQ(echoed("it's"), "'it\\x27s'");
    // The cut keeps 40 characters and puts the dots inside the quotes.
    EXPECT_EQ(echoed(std::string(1000, 'k')), "'" + std::string(40, 'k') + "...'");
    EXPECT_EQ(trimmed(" \t a b \r"), "a b");
}

// A small command line with every kind of field, two values and a short name.
struct Line {
    bool help = false;
    bool on = false;
    bool off = false;
    std::int32_t count = 0;
    std::int64_t seed = 0;
    std::int64_t frames = 0;
    double speed = 1.0;
    std::string folder;
};

// Each field points at the member it fills: flag for a switch, whole for 32 bits, wide for 64
// bits, text for a string. With second set, an option takes two values under the same limits.
// Through clears, --on and --off each reset the other.
const std::array<Field<Line>, 6> kLineFields{{
    {.name = "--help", .kind = FieldKind::Flag, .help = "help", .flag = &Line::help, .shortName = "-h"},
    {.name = "--on", .kind = FieldKind::Flag, .help = "on", .flag = &Line::on, .clears = &Line::off},
    {.name = "--off", .kind = FieldKind::Flag, .help = "off", .flag = &Line::off, .clears = &Line::on},
    {.name = "--count",
     .kind = FieldKind::Whole,
     .help = "a count",
     .valueName = "N",
     .low = 1,
     .high = 9,
     .whole = &Line::count},
    {.name = "--soak",
     .kind = FieldKind::Whole,
     .help = "two numbers",
     .valueName = "SEED FRAMES",
     .low = 0,
     .high = std::numeric_limits<std::int64_t>::max(),
     .wide = &Line::seed,
     .second = &Line::frames},
    {.name = "--folder",
     .kind = FieldKind::Text,
     .help = "a folder\non two lines",
     .valueName = "DIR",
     .text = &Line::folder},
}};

struct Read {
    bool ok = false;
    Line line;
    std::vector<std::string> arguments;
    std::string error;
};

// Takes the words by value, so adding the program name in front, where a command line has it,
// leaves the caller's list alone.
Read readLine(std::vector<const char*> words) {
    words.insert(words.begin(), "tool");
    Read read;
    read.ok = readArguments<Line>(kLineFields, static_cast<int>(words.size()), words.data(), read.line,
                                  read.arguments, read.error);
    return read;
}

TEST(Arguments, EveryKindOfFieldReadsInBothSpellings) {
    // The word after --folder is taken as its value even though it looks like an option. The bare
    // -- ends the options, so the --count after it is kept as a plain argument and needs no value.
    const Read read = readLine({"-h", "script.txt", "--count=3", "--soak", "7", "200000", "--folder", "-x",
                                "--on", "--off", "--", "--count"});
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.line.help);
    EXPECT_FALSE(read.line.on) << "the later of two flags that clear each other counts";
    EXPECT_TRUE(read.line.off);
    EXPECT_EQ(read.line.count, 3);
    EXPECT_EQ(read.line.seed, 7);
    EXPECT_EQ(read.line.frames, 200000);
    EXPECT_EQ(read.line.folder, "-x") << "a value may start with a dash";
    EXPECT_EQ(read.arguments, (std::vector<std::string>{"script.txt", "--count"}));
}

TEST(Arguments, WhatCannotBeUsedIsNamed) {
    struct Case {
        std::vector<const char*> words;
        const char* error;
    };
    // In the third --soak case the first value is fine and the second is below 0, so the message
    // quotes the second. "--folder=" does supply a value, but an empty one, and gets a different
    // message from a missing value.
    const std::vector<Case> cases = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--on=1"}, "--on takes no value"},
        {{"--count"}, "--count needs a value (N)"},
        {{"--soak", "7"}, "--soak needs its values (SEED FRAMES)"},
        {{"--soak", "7", "-1"}, "--soak takes a whole number from 0 to 9223372036854775807, not '-1'"},
        {{"--count", "10"}, "--count takes a whole number from 1 to 9, not '10'"},
        {{"--folder="}, "--folder takes a non-empty DIR, not ''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const Read read = readLine(c.words);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.error, c.error);
    }
}

TEST(Arguments, TheUsageListsEveryFieldWithItsLimits) {
    // Help texts start at column 18. "--soak SEED FRAMES" is too long for that, so its help moves
    // to the next line, and a line break inside a help text is indented to the same column. The
    // limits appear for --count but not for --soak, whose upper limit is the largest 64-bit
    // number.
    EXPECT_EQ(optionLines<Line>(kLineFields), "  -h, --help      help\n"
                                              "  --on            on\n"
                                              "  --off           off\n"
                                              "  --count N       a count (from 1 to 9)\n"
                                              "  --soak SEED FRAMES\n"
                                              "                  two numbers\n"
                                              "  --folder DIR    a folder\n"
                                              "                  on two lines\n");
}

} // namespace
} // namespace failsafe
