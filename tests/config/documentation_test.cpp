// The man page and the README say what the tables of options and settings hold:
// every option with its value and limits, every setting with its default.
#include "config/command_line.h"
#include "config/settings.h"
#include "platform/failure_report.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace failsafe {
namespace {

// A file that cannot be opened gives an empty string rather than an error, so callers must check
// that they found something before a missing match means anything.
std::string sourceText(const char* name) {
    std::ifstream file(std::string(FAILSAFE_SOURCE_DIR "/") + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// "--scale" as the man page's roff writes it.
std::string roff(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        // A plain hyphen may be set as a typographic one, so each is escaped: "--scale" becomes
        // "\-\-scale", while a name with underscores passes unchanged.
        escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    return escaped;
}

// The part of the man page from one heading to the next.
std::string manSection(const std::string& page, const std::string& heading) {
    // The newline after the heading makes it match whole: "SETTINGS" does not find a heading that
    // merely starts with that word. An absent heading returns an empty string.
    const std::size_t begin = page.find(".SH " + heading + "\n");
    if (begin == std::string::npos) {
        return std::string();
    }
    // The part ends before the newline that precedes the next heading, so the section's last line
    // comes back without its own newline.
    const std::size_t end = page.find("\n.SH ", begin + 1);
    return page.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

TEST(Documentation, TheManPageAndReadmeNameEveryOptionWithItsValueAndLimits) {
    const std::string options = manSection(sourceText("docs/failsafe.6.in"), "OPTIONS");
    const std::string readme = sourceText("README.md");
    ASSERT_FALSE(options.empty());
    for (const OptionSummary& option : commandLineOptionSummaries()) {
        SCOPED_TRACE(option.name);
        // An option without a value is one bold word; one with a value sets it in the second font.
        // A name "--scale" with the value "N" is looked for as .BI \-\-scale " N" on a line of its
        // own.
        const std::string entry = option.valueName.empty()
                                      ? ".B " + roff(option.name) + "\n"
                                      : ".BI " + roff(option.name) + " \" " + option.valueName + "\"\n";
        const std::size_t at = options.find(entry);
        ASSERT_NE(at, std::string::npos) << entry;
        if (!option.limits.empty()) {
            // For the last entry the search gives npos, and npos less at is still larger than what
            // remains, so substr stops at the section's end.
            const std::string paragraph = options.substr(at, options.find("\n.TP", at + 1) - at);
            EXPECT_NE(paragraph.find(option.limits), std::string::npos) << option.limits;
        }
        // The closing backtick is left out, so the README may write more after the name and value
        // within the same code span.
        const std::string written =
            "`" + option.name + (option.valueName.empty() ? "" : " " + option.valueName);
        EXPECT_NE(readme.find(written), std::string::npos) << written;
    }
}

TEST(Documentation, TheManPageAndReadmeNameEverySettingWithItsDefaultAndLimits) {
    const std::string settings = manSection(sourceText("docs/failsafe.6.in"), "SETTINGS");
    const std::string readme = sourceText("README.md");
    ASSERT_FALSE(settings.empty());
    for (const SettingSummary& setting : settingSummaries()) {
        SCOPED_TRACE(setting.name);
        const std::string entry = ".BR " + roff(setting.name) + " \" = \" " + setting.defaultValue + "\n";
        const std::size_t at = settings.find(entry);
        ASSERT_NE(at, std::string::npos) << entry;
        if (!setting.limits.empty()) {
            const std::string paragraph = settings.substr(at, settings.find("\n.TP", at + 1) - at);
            EXPECT_NE(paragraph.find(setting.limits), std::string::npos) << setting.limits;
        }
        EXPECT_NE(readme.find("`" + setting.name + "`"), std::string::npos);
    }
    // One key binding is checked by its literal line, whatever the summaries hold.
    EXPECT_NE(settings.find(".BR key_w \" = \" W"), std::string::npos);
}

// The settings the browser page hands the game, as its script lists them.
std::vector<std::string> pageSettingNames() {
    const std::string page = sourceText("web/failsafe.html");
    const std::string list = "var kPictureSettings = [";
    const std::size_t begin = page.find(list);
    if (begin == std::string::npos) {
        return {};
    }
    const std::size_t end = page.find(']', begin);
    std::vector<std::string> names;
    // The body moves quote to the closing mark, so the step finds the next opening one: ["a", "b"]
    // gives a and b, not the comma between them.
    for (std::size_t quote = page.find('"', begin); quote < end; quote = page.find('"', quote + 1)) {
        const std::size_t close = page.find('"', quote + 1);
        names.push_back(page.substr(quote + 1, close - quote - 1));
        quote = close;
    }
    return names;
}

// The page takes settings by the table's names, and the README's browser section and
// the man page's settings say which.
TEST(Documentation, TheBrowserPagesSettingsAreTheTablesAndAreDocumented) {
    const std::vector<std::string> names = pageSettingNames();
    ASSERT_FALSE(names.empty()) << "web/failsafe.html lists no kPictureSettings";
    const std::string readme = sourceText("README.md");
    const std::size_t browser = readme.find("## Play in a browser\n");
    ASSERT_NE(browser, std::string::npos);
    // A "### " heading does not match "\n## ", so subsections stay in. With no later heading the
    // count is huge and substr runs to the end.
    const std::string browserSection = readme.substr(browser, readme.find("\n## ", browser + 1) - browser);
    const std::string settings = manSection(sourceText("docs/failsafe.6.in"), "SETTINGS");
    const std::size_t pageParagraph = settings.find("in a web browser");
    ASSERT_NE(pageParagraph, std::string::npos);
    const std::vector<SettingSummary> summaries = settingSummaries();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::any_of(summaries.begin(), summaries.end(),
                                [&](const SettingSummary& summary) { return summary.name == name; }));
        EXPECT_NE(browserSection.find("`" + name + "`"), std::string::npos);
        // The search starts at the browser paragraph, since a name found earlier among the
        // settings would not show that the page takes it.
        EXPECT_NE(settings.find(".B " + roff(name) + "\n", pageParagraph), std::string::npos);
    }
}

// The statuses a script sees, and the failure box a player sees, as the code has them.
TEST(Documentation, TheManPageGivesEachExitStatusAndWhatTheFailureBoxShows) {
    const std::string page = sourceText("docs/failsafe.6.in");
    const std::string statuses = manSection(page, "EXIT STATUS");
    struct Case {
        int status;
        const char* says;
    };
    // Two of the statuses are the code's own constants, so changing one fails this test until the
    // page follows.
    const Case cases[] = {
        {0, "ran and was quit"},
        {kStartupFailureExitCode, "could not start"},
        {kUsageExitCode, "value it cannot use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The newline after the number keeps status 1 from matching an entry for 10. A missing
        // section is empty and fails the assertion below.
        const std::string entry = ".TP\n.B " + std::to_string(c.status) + "\n";
        const std::size_t at = statuses.find(entry);
        ASSERT_NE(at, std::string::npos);
        // The entry itself starts at ".TP", so searching from the next character finds the
        // following paragraph's mark, not this one's.
        const std::string paragraph = statuses.substr(at, statuses.find("\n.TP", at + 1) - at);
        EXPECT_NE(paragraph.find(c.says), std::string::npos) << paragraph;
    }
    const std::string diagnostics = manSection(page, "DIAGNOSTICS");
    EXPECT_NE(diagnostics.find(".B Direct Draw failed\n"), std::string::npos) << diagnostics;
    EXPECT_NE(diagnostics.find("captioned\n.BR Error ,"), std::string::npos) << diagnostics;
    const std::string readme = sourceText("README.md");
    EXPECT_NE(readme.find("exits with status " + std::to_string(kStartupFailureExitCode)), std::string::npos);
}

} // namespace
} // namespace failsafe
