/*
 * Checks how the data folder is found and how files are read from it. dataFolderCandidates turns
 * the executable's folder and the installed paths into an ordered list, findDataFolder picks a
 * DataFolder from such a list by a marker file, and that object then reads files whole or to an
 * exact size. Failures are reported both by a false result and by a line on stderr, so the tests
 * compare the full message text. Real files in temporary folders stand behind the search and
 * nearly all the reads; the read error uses a file of the operating system.
 */
#include "platform/data_folder.h"
#include "support/fixtures.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace failsafe {
namespace {

TEST(DataFolderSearch, LooksInTheWorkingDirectoryBesideTheExecutableThenInTheInstalledFolder) {
    // The first path is absolute, as configured. The second is relative to the executable's folder
    // and lets a moved installation find its data.
    const InstalledDataFolder games{"/usr/share/games/failsafe/data", "../share/games/failsafe/data"};
    const InstalledDataFolder local{"/usr/local/share/failsafe/data", "../share/failsafe/data"};
    struct Case {
        const char* name;
        std::string executableFolder;
        InstalledDataFolder installed;
        std::vector<std::string> expected;
    };
    // The order is "data", the executable's own data folder, the relative installed path, then the
    // configured one. From /usr/games the relative path leads to /usr/share/games/failsafe/data,
    // which equals the configured path and is listed once. Expected paths contain no ".." and no
    // double slash, even when the executable's folder ends in one. An unknown executable folder
    // drops both entries that depend on it.
    const std::vector<Case> cases = {
        {"installed where it was configured: that folder once",
         "/usr/games/",
         games,
         {"data", "/usr/games/data", "/usr/share/games/failsafe/data"}},
        {"staged under DESTDIR: the staged folder, then the configured one",
         "/tmp/stage/usr/games",
         games,
         {"data", "/tmp/stage/usr/games/data", "/tmp/stage/usr/share/games/failsafe/data",
          "/usr/share/games/failsafe/data"}},
        {"installed with another --prefix",
         "/home/p/.local/bin",
         local,
         {"data", "/home/p/.local/bin/data", "/home/p/.local/share/failsafe/data",
          "/usr/local/share/failsafe/data"}},
        {"executable's folder unknown", "", games, {"data", "/usr/share/games/failsafe/data"}},
        {"no installed folder compiled in", "/opt/failsafe/bin", {}, {"data", "/opt/failsafe/bin/data"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dataFolderCandidates(c.executableFolder, c.installed), c.expected) << c.name;
    }
}

TEST(DataFolderSearch, TakesTheFirstFolderThatHoldsTheMarkerFile) {
    struct Case {
        const char* name;
        std::vector<bool> holdsLevel; // per candidate
        // Index of the candidate whose path root() must return; with no marker anywhere it is
        // still 0.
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
        test::TempDir dir;
        std::vector<std::string> candidates;
        for (std::size_t i = 0; i < c.holdsLevel.size(); ++i) {
            const std::string folder = dir.file("candidate" + std::to_string(i));
            std::filesystem::create_directories(folder);
            // Candidates without the marker still exist and hold another file, so neither an
            // existing folder nor a non-empty one is enough to be chosen.
            test::writeFile(folder + (c.holdsLevel[i] ? "/map2.raw" : "/font.raw"), {0});
            candidates.push_back(folder);
        }
        EXPECT_EQ(findDataFolder(candidates, "map2.raw").root(), candidates[c.expected]) << c.name;
    }
}

TEST(DataFolderSearch, AFolderNamedLikeTheMarkerDoesNotCount) {
    test::TempDir dir;
    // create_directories makes map2.raw itself a directory, so a search that asked only whether
    // the path exists would stop at the first folder.
    std::filesystem::create_directories(dir.file("first/map2.raw"));
    test::writeFile(dir.file("second/map2.raw"), {0});
    EXPECT_EQ(findDataFolder({dir.file("first"), dir.file("second")}, "map2.raw").root(), dir.file("second"));
}

// A folder the search did not find says, under the failed read, where it looked and
// how to name one; a folder that was found or named says nothing more.
TEST(DataFolderSearch, AFailedReadFromAFolderNotFoundNamesTheFoldersSearched) {
    test::TempDir dir;
    // "here" is never created and "beside" holds a different file, which covers two ways of
    // lacking the marker. The search falls back to the first candidate, so the failed read names a
    // path in "here".
    const std::vector<std::string> candidates = {dir.file("here"), dir.file("beside")};
    std::filesystem::create_directories(dir.file("beside"));
    test::writeFile(dir.file("beside/font.raw"), {0});
    struct Case {
        const char* name;
        DataFolder folder;
        std::string expected;
    };
    const std::string cannotOpen =
        "cannot open " + dir.file("here/map2.raw") + ": No such file or directory\n";
    // The extra line lists the searched folders in order, separated by commas, and appends the
    // hint after a semicolon if one was given. A DataFolder built directly from a path has no
    // search to report and gives the open error alone.
    const std::vector<Case> cases = {
        {"none holds the level, with a hint", findDataFolder(candidates, "map2.raw", "use --data DIR"),
         cannotOpen + "no data folder: none of " + candidates[0] + ", " + candidates[1] +
             " holds map2.raw; use --data DIR\n"},
        {"none holds the level, no hint", findDataFolder(candidates, "map2.raw"),
         cannotOpen + "no data folder: none of " + candidates[0] + ", " + candidates[1] +
             " holds map2.raw\n"},
        {"named folder", DataFolder(dir.file("here")), cannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes;
        // GoogleTest allows one stderr capture at a time, so each must be closed by
        // GetCapturedStderr before another begins.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.folder.readWhole("map2.raw", bytes, 16));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
    }
}

// Reads `name` from the folder and keeps what went to stderr.
struct ReadResult {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    std::string errors;
};

// Starts from an empty result on each call, so the bytes seen by a test come from this read alone.
ReadResult readWhole(const DataFolder& folder, const char* name, std::size_t limit) {
    ReadResult result;
    testing::internal::CaptureStderr();
    result.ok = folder.readWhole(name, result.bytes, limit);
    result.errors = testing::internal::GetCapturedStderr();
    return result;
}

ReadResult readExactly(const DataFolder& folder, const char* name, std::size_t size) {
    ReadResult result;
    // readExactly gets a bare pointer, so the buffer must have its full size beforehand. A read
    // that fills too little leaves a run of 0xEE, which the comparison with the file catches.
    result.bytes.assign(size, 0xEE);
    testing::internal::CaptureStderr();
    result.ok = folder.readExactly(name, result.bytes.data(), size);
    result.errors = testing::internal::GetCapturedStderr();
    return result;
}

std::vector<std::uint8_t> countingBytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // The cast keeps the low byte: i = 37 gives 259, stored as 3. Neighbouring bytes differ
        // and the pattern repeats only after 256, so data shifted by a few places does not compare
        // equal.
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    return bytes;
}

TEST(DataFolderRead, WholeFileUpToTheLimitAcrossManyChunks) {
    test::TempDir dir;
    const std::vector<std::uint8_t> file = countingBytes(10000);
    test::writeFile(dir.file("data/file.raw"), file);
    const DataFolder folder = dir.data("data");
    EXPECT_EQ(folder.path("file.raw"), dir.file("data") + "/file.raw");

    struct Case {
        std::size_t limit;
        std::size_t expected;
    };
    // A file longer than the limit is cut to it and still counts as success, down to a limit of 0.
    // The limit may also exceed the 10000 bytes present, and 4097 ends one byte past a multiple of
    // 4096.
    for (const Case& c : {Case{20000, 10000}, Case{10000, 10000}, Case{4097, 4097}, Case{5, 5}, Case{0, 0}}) {
        SCOPED_TRACE(c.limit);
        const ReadResult result = readWhole(folder, "file.raw", c.limit);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(result.bytes, std::vector<std::uint8_t>(file.begin(), file.begin() + c.expected));
    }
}

TEST(DataFolderRead, ExactlyTheBytesAskedForAndATooShortFileNamedWithBothSizes) {
    test::TempDir dir;
    const std::vector<std::uint8_t> file = countingBytes(100);
    test::writeFile(dir.file("file.raw"), file);
    test::writeFile(dir.file("empty.raw"), {});
    const DataFolder folder = dir.data();

    // Asking for less than the file holds succeeds and yields its first bytes; only a file that is
    // too short fails.
    const ReadResult longer = readExactly(folder, "file.raw", 64);
    EXPECT_TRUE(longer.ok);
    EXPECT_EQ(longer.bytes, std::vector<std::uint8_t>(file.begin(), file.begin() + 64));

    const ReadResult whole = readExactly(folder, "file.raw", 100);
    EXPECT_TRUE(whole.ok);
    EXPECT_EQ(whole.bytes, file);

    // One byte more than the file has is enough to fail, and the message gives the size found
    // before the size wanted.
    const ReadResult shorter = readExactly(folder, "file.raw", 101);
    EXPECT_FALSE(shorter.ok);
    EXPECT_EQ(shorter.errors, dir.file("file.raw") + ": 100 bytes, expected 101\n");

    const ReadResult empty = readExactly(folder, "empty.raw", 16);
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.errors, dir.file("empty.raw") + ": 0 bytes, expected 16\n");
}

TEST(DataFolderRead, MissingFileFailsNamingItAndWhy) {
    test::TempDir dir;
    const DataFolder folder = dir.data();
    // Both reads finish while the list is being built, one after the other, so their captures do
    // not overlap and the loop only compares results.
    for (const ReadResult& result :
         {readWhole(folder, "absent.raw", 100), readExactly(folder, "absent.raw", 4)}) {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.errors, "cannot open " + dir.file("absent.raw") + ": No such file or directory\n");
    }
}

TEST(DataFolderRead, WhatIsNoRegularFileIsRefusedAtOnceNamingItAndWhy) {
    for (const test::FileCase& c : test::noRegularFiles()) {
        SCOPED_TRACE(c.what);
        // A new folder for each case lets the same name, file.raw, be created again as a different
        // kind of file.
        test::TempDir dir;
        c.make(dir.file("file.raw"));
        const DataFolder folder = dir.data();
        const std::string expected = dir.file("file.raw") + c.message + "\n";
        for (const ReadResult& result :
             {readWhole(folder, "file.raw", 100), readExactly(folder, "file.raw", 4)}) {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.errors, expected);
        }
    }
}

TEST(DataFolderRead, ARegularFileBehindALinkIsRead) {
    test::TempDir dir;
    test::writeFile(dir.file("real.raw"), {1, 2, 3});
    // The link itself is no regular file, so the check has to look at what it points to.
    std::filesystem::create_symlink(dir.file("real.raw"), dir.file("file.raw"));
    const ReadResult result = readWhole(dir.data(), "file.raw", 100);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.bytes, (std::vector<std::uint8_t>{1, 2, 3}));
}

// A regular file that opens but cannot be read: the process's own memory, whose
// first page is never mapped.
TEST(DataFolderRead, AReadThatFailsIsAFailureNamingWhy) {
    // This relies on Linux, where /proc/self stands for the process doing the reading. Opening
    // succeeds and the read itself fails, a path that an absent file cannot reach.
    const DataFolder folder("/proc/self");
    const ReadResult result = readWhole(folder, "mem", 100);
    EXPECT_FALSE(result.ok);
    // A failed read must not hand over bytes that a caller could take for file contents.
    EXPECT_TRUE(result.bytes.empty());
    EXPECT_EQ(result.errors, "/proc/self/mem: Input/output error\n");
}

} // namespace
} // namespace failsafe
