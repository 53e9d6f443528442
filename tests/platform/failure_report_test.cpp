/*
 * Captures stderr to check which text reaches it and which lines the failure list keeps. The list
 * outlives a single call, so the first test clears it before it starts and again when it ends.
 */
#include "platform/failure_report.h"

#include <gtest/gtest.h>
#include <string>

namespace failsafe {
namespace {

TEST(FailureReport, SaysEachLineOnStderrAndKeepsTheFirstFewForTheBox) {
    clearReportedFailures();
    testing::internal::CaptureStderr();
    std::string said;
    std::string kept;
    for (int i = 0; i < 20; ++i) {
        const std::string line = "failure " + std::to_string(i);
        reportFailure(line);
        said += line + "\n";
        if (i < 8) {
            kept += (i == 0 ? "" : "\n") + line;
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), said);
    EXPECT_EQ(reportedFailures(), kept);
    clearReportedFailures();
    EXPECT_EQ(reportedFailures(), "");
    reportFailure("after the clear");
    EXPECT_EQ(reportedFailures(), "after the clear");
    clearReportedFailures();
}

TEST(FailureReport, AMessageSaysOnlyItsFirstLineOnStderr) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // An empty first line still prints the title and a newline, whatever follows it.
    const Case cases[] = {
        {"Direct Draw failed", "Error: Direct Draw failed\n"},
        {"Direct Draw failed\ncannot open data/map2.raw", "Error: Direct Draw failed\n"},
        {"", "Error: \n"},
        {"\nbelow", "Error: \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testing::internal::CaptureStderr();
        printMessageLine(c.text, "Error");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
    }
}

} // namespace
} // namespace failsafe
