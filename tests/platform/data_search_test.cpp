/*
 * Checks a data folder search that needs only the executable's folder as input. Two tests compare
 * the candidate list as plain strings; the third builds folders in a TempDir, puts map2.raw into
 * some of them and expects findDataFolder to return the path of the first that has it.
 */
#include "shell/data_search.h"
#include "support/fixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace failsafe {
namespace {

// The share folder is a sibling of the executable's folder: "/opt/failsafe/bin/" leads to
// "/opt/failsafe/share/failsafe/data". The two inputs differ in their trailing slash, which must
// not change the form of the result.
TEST(DataSearch, LooksInTheWorkingDirectoryThenBesideTheExecutableThenInTheInstalledShare) {
    EXPECT_EQ(
        dataFolderCandidates("/opt/failsafe/bin/"),
        (std::vector<std::string>{"data", "/opt/failsafe/bin/data", "/opt/failsafe/share/failsafe/data"}));
    EXPECT_EQ(dataFolderCandidates("/usr/bin"),
              (std::vector<std::string>{"data", "/usr/bin/data", "/usr/share/failsafe/data"}));
}

// The other two candidates are built from the executable's folder, so without one they must be
// left out.
TEST(DataSearch, UnknownExecutableFolderLeavesTheWorkingDirectoryOnly) {
    EXPECT_EQ(dataFolderCandidates(""), (std::vector<std::string>{"data"}));
}

TEST(DataSearch, TakesTheFirstFolderThatHoldsTheLevel) {
    struct Case {
        const char* name;
        std::vector<bool> holdsLevel; // per candidate
        std::int32_t expected;
    };
    const std::vector<Case> cases = {
        {"all", {true, true, true}, 0},
        {"second only", {false, true, false}, 1},
        {"installed only", {false, false, true}, 2},
        {"first and last", {true, false, true}, 0},
        {"none: the first is named", {false, false, false}, 0},
    };
    for (const Case& c : cases) {
        // New for each case, so that no marker from an earlier case is found.
        test::TempDir dir;
        std::vector<std::string> candidates;
        for (std::size_t i = 0; i < c.holdsLevel.size(); ++i) {
            const std::string folder = dir.file("candidate" + std::to_string(i));
            std::filesystem::create_directories(folder);
            if (c.holdsLevel[i]) {
                test::writeFile(folder + "/map2.raw", {0});
            } else {
                // The folder exists and has content, but lacks the file that the search goes by.
                test::writeFile(folder + "/font.raw", {0});
            }
            candidates.push_back(folder);
        }
        // With no marker anywhere, expected is 0: the first candidate comes back, not an empty
        // path.
        EXPECT_EQ(findDataFolder(candidates), candidates[c.expected]) << c.name;
    }
}

} // namespace
} // namespace failsafe
