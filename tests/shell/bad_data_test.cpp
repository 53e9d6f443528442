/*
 * Spoils one file of a fresh data folder at a time and checks that the game either refuses to
 * start, naming the file, or starts and plays. badDataCases builds the table from hand-written
 * rows plus a common set of damages for seven files, and each row becomes one test. The test body
 * applies the row's spoil function to the file and then takes one of two paths: runGame for the
 * expected failures, or Game::init followed by playBriefly. In both, the display must be closed at
 * the end.
 */
#include "headless/headless_platform.h"
#include "shell/game.h"
#include "shell/startup.h"
#include "support/fixtures.h"
#include "world/map_codes.h"
#include "world/world.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace failsafe {
namespace {

enum class Outcome { Plays, FailsNamingFile };

// One way to damage the data and what must follow. spoil receives the full path, built from the
// data folder and file, and runs after the folder has been written in full.
struct BadDataCase {
    std::string what;
    std::string file; // relative to the data folder; empty for the folder itself
    std::function<void(const std::string& path)> spoil;
    Outcome outcome;
    std::string messagePart; // besides the file's path, when it fails
};

std::vector<std::uint8_t> randomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 engine(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes) {
        // The output of mt19937 is fixed by the C++ standard, so a seed gives the same bytes on
        // every platform. The top eight bits of each 32-bit number are used.
        byte = static_cast<std::uint8_t>(engine() >> 24);
    }
    return bytes;
}

void removeFile(const std::string& path) {
    // remove_all also takes a folder with its contents, which the case of the missing data folder
    // relies on.
    std::filesystem::remove_all(path);
}

void truncateBy(const std::string& path, std::size_t missing) {
    std::vector<std::uint8_t> bytes = test::readFile(path);
    // The sizes are unsigned, so the amount cut is limited to what is there. Without min, one byte
    // off an empty file would wrap round to a huge size.
    bytes.resize(bytes.size() - std::min(missing, bytes.size()));
    test::writeFile(path, bytes);
}

void appendByte(const std::string& path) {
    std::vector<std::uint8_t> bytes = test::readFile(path);
    bytes.push_back(0x41);
    test::writeFile(path, bytes);
}

void fillRandom(const std::string& path) {
    // At least one byte is written even if the file was empty. The size also serves as the seed,
    // so a file gets the same bytes on each run.
    const std::size_t size = std::max<std::size_t>(test::readFile(path).size(), 1);
    test::writeFile(path, randomBytes(size, static_cast<std::uint32_t>(size)));
}

// The test room with extra records of one code laid in its open floor.
std::function<void(const std::string&)> levelWithExtra(std::uint8_t code, std::int32_t count) {
    return [code, count](const std::string& path) {
        std::vector<std::uint8_t> level = test::defaultTestLevel();
        std::int32_t placed = 0;
        for (std::int32_t y = 0; y < kGridSize && placed < count; ++y) {
            // Only every second column is used, so no two placed records are neighbours in a row.
            // The scan starts at the top of the grid and takes squares that hold 0 outside the
            // block from 40 to 60.
            for (std::int32_t x = 0; x < kGridSize && placed < count; x += 2) {
                std::uint8_t& square = level[cellIndex(x, y)];
                const bool outsideRoom = x < 40 || x > 60 || y < 40 || y > 60;
                if (outsideRoom && square == 0) {
                    square = code;
                    ++placed;
                }
            }
        }
        // The test room already holds one switch and one monster.
        test::writeFile(path, level);
    };
}

// A level of open floor from edge to edge: no wall ring at all.
void openLevel(const std::string& path) {
    std::vector<std::uint8_t> level(kCellCount, 32);
    level[cellIndex(50, 10)] = MonsterCode;
    // The door stands on the last row, y 127, so the row after it would already lie outside the
    // grid.
    level[cellIndex(3, 127)] = DoorAlongXCode;
    test::writeFile(path, level);
}

// Writes the header, two lines of 0 and then 256 colour lines that are all the same. The header
// and the colour text are the parts the cases vary.
void paletteText(const std::string& path, const std::string& header, const std::string& group) {
    std::string text = header + "\n0\n0\n";
    for (int i = 0; i < 256; ++i) {
        text += group + "\n";
    }
    test::writeTextFile(path, text);
}

// Column 10 alternates row by row, opaque first: 64 changes, which with the
// terminator would need 65 entries of a 64-entry list.
void textureWithBusyColumn(const std::string& path) {
    std::vector<std::uint8_t> pixels(64 * 64, 230);
    for (int v = 1; v < 64; v += 2) {
        pixels[v * 64 + 10] = 0;
    }
    test::writeFile(path, pixels);
}

// The limits are tested from both sides: 100 doors and 39 monsters play, 101 and 40 do not. For
// switches and monsters the count passed is one less than the total in the message, because the
// test room brings one of each: 180 is laid 100 times for 101 switches.
std::vector<BadDataCase> badDataCases() {
    std::vector<BadDataCase> cases = {
        {"data folder missing", "", removeFile, Outcome::FailsNamingFile, "map2.raw"},
        {"level with 101 doors", "map2.raw", levelWithExtra(200, 101), Outcome::FailsNamingFile, "101 doors"},
        {"level with 101 switches", "map2.raw", levelWithExtra(180, 100), Outcome::FailsNamingFile,
         "101 switches"},
        {"level with 40 monsters", "map2.raw", levelWithExtra(64, 39), Outcome::FailsNamingFile,
         "40 monsters"},
        {"level with 100 doors and 39 monsters", "map2.raw",
         [](const std::string& path) {
             // The doors go in first because this call writes the whole file anew; the monsters
             // are then added to what it wrote.
             levelWithExtra(200, 100)(path);
             std::vector<std::uint8_t> level = test::readFile(path);
             // Counting starts at 1 for the monster already in the room, so 38 more make 39. Only
             // floor squares are taken, every third one, which leaves walls and existing records
             // alone.
             std::int32_t placed = 1;
             for (std::int32_t i = cellIndex(0, 41); i < cellIndex(0, 60) && placed < 39; i += 3) {
                 if (level[i] == FloorCode) {
                     level[i] = MonsterCode;
                     ++placed;
                 }
             }
             test::writeFile(path, level);
         },
         Outcome::Plays, ""},
        {"level with an open outer ring", "map2.raw", openLevel, Outcome::Plays, ""},
        {"palette with a 200-character header word", "palette.pal",
         [](const std::string& path) { paletteText(path, std::string(200, 'P'), "10 20 30"); },
         Outcome::Plays, ""},
        {"palette with letters where numbers belong", "palette.pal",
         [](const std::string& path) { paletteText(path, "PAL", "10 twenty 30"); }, Outcome::Plays, ""},
        {"palette with values above 255", "palette.pal",
         [](const std::string& path) { paletteText(path, "PAL", "300 70000 -1"); }, Outcome::Plays, ""},
        {"texture whose column needs too long a runs list", "textures/monster2.raw", textureWithBusyColumn,
         Outcome::FailsNamingFile, "column"},
    };
    const std::vector<std::string> files = {
        "map2.raw",           "palette.pal",           "font.raw",         "textures/wall1.raw",
        "textures/shot1.raw", "textures/monster2.raw", "textures/gun2.raw"};
    for (const std::string& file : files) {
        const bool isLevel = file == "map2.raw";
        const bool isPalette = file == "palette.pal";
        // A short level leaves void squares and a short palette black ones; both play.
        const Outcome shortOutcome = isLevel || isPalette ? Outcome::Plays : Outcome::FailsNamingFile;
        cases.push_back({file + " missing", file, removeFile, Outcome::FailsNamingFile, "cannot open"});
        cases.push_back(
            {file + " empty", file, [](const std::string& p) { test::writeFile(p, {}); }, shortOutcome, ""});
        cases.push_back({file + " one byte short", file, [](const std::string& p) { truncateBy(p, 1); },
                         shortOutcome, ""});
        // A surplus byte at the end is accepted for every file, unlike a missing one, which only
        // the level and the palette survive.
        cases.push_back({file + " one byte too long", file, appendByte, Outcome::Plays, ""});
        for (const test::FileCase& special : test::noRegularFiles()) {
            cases.push_back(
                {file + " " + special.what, file, special.make, Outcome::FailsNamingFile, special.message});
        }
        // Random map codes hold far more than 100 doors; random pixels and text still load.
        cases.push_back({file + " full of random bytes", file, fillRandom,
                         isLevel ? Outcome::FailsNamingFile : Outcome::Plays, isLevel ? "doors" : ""});
    }
    return cases;
}

// GoogleTest builds a new fixture for each case, so each gets its own folder and no damage carries
// over to the next.
class BadData : public testing::TestWithParam<BadDataCase> {
protected:
    void SetUp() override {
        folder = dir.file("data");
        test::writeDataFolder(folder);
    }

    test::TempDir dir;
    std::string folder;
};

// Plays a second of walking, turning, shooting and using, then a PDA opening, and
// checks that everything stayed inside the grid.
void playBriefly(Game& game, HeadlessPlatform& platform) {
    const auto frame = [&] {
        // The clock moves before each frame, by a sixtieth of a second, so the 60 frames below
        // make one second and the later 90 make one and a half.
        platform.advanceSeconds(1.0 / 60.0);
        return game.frame();
    };
    platform.setKey(VkW, true);
    platform.setKey(VkSpace, true);
    platform.setButton(true);
    for (int i = 0; i < 60; ++i) {
        platform.addMouseMotion(7);
        ASSERT_TRUE(frame());
    }
    platform.releaseAllKeys();
    platform.setButton(false);
    // Escape is held for a single frame and then released, so the 90 frames that follow run
    // without any key down.
    platform.setKey(VkEscape, true);
    ASSERT_TRUE(frame());
    platform.setKey(VkEscape, false);
    for (int i = 0; i < 90; ++i) {
        ASSERT_TRUE(frame());
    }
    for (std::int32_t i = 0; i < game.world->actorCount; ++i) {
        const Vec2& at = game.world->actors[i]->position;
        // A position that is not a number fails this as well, since every comparison with it is
        // false.
        EXPECT_TRUE(at.x >= 0.0f && at.x < 128.0f && at.y >= 0.0f && at.y < 128.0f) << i;
    }
    platform.setKey(VkF12, true);
    // F12 ends the game, which frame reports by returning false.
    EXPECT_FALSE(frame());
}

TEST_P(BadData, EndsCleanlyOrPlays) {
    const BadDataCase& c = GetParam();
    const std::string path = c.file.empty() ? folder : folder + "/" + c.file;
    c.spoil(path);

    HeadlessPlatform platform;
    // Capturing starts before either path so that messages from startup are caught. Each path must
    // fetch the text exactly once, which also ends the capture.
    testing::internal::CaptureStderr();
    if (c.outcome == Outcome::FailsNamingFile) {
        EXPECT_EQ(runGame(platform, DataFolder(folder)), kStartupFailureExitCode);
        const std::string errors = testing::internal::GetCapturedStderr();
        // The box says under its own line what stderr said before it, and stderr
        // ends with the box's first line.
        const std::string boxLine = std::string(kStartupFailureCaption) + ": " + kStartupFailureText + "\n";
        // The subtractions below are unsigned, so errors must be longer than the box line. The
        // extra 1 taken off is the newline after the cause: "cause\n" followed by the box line
        // leaves just "cause".
        ASSERT_GT(errors.size(), boxLine.size()) << errors;
        EXPECT_EQ(errors.substr(errors.size() - boxLine.size()), boxLine);
        const std::string cause = errors.substr(0, errors.size() - boxLine.size() - 1);
        EXPECT_EQ(platform.lastMessage(), startupFailureText(cause));
        EXPECT_NE(cause.find(c.messagePart), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.file.empty() ? folder + "/map2.raw" : path), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.messagePart), std::string::npos) << errors;
        EXPECT_FALSE(platform.isDisplayOpen());
        EXPECT_TRUE(platform.isCursorVisible());
        return;
    }
    {
        // The inner block destroys the game before the checks after it, which look at what it
        // leaves behind on the platform. The platform is declared outside and so outlives it.
        auto game = std::make_unique<Game>();
        const bool started = game->init(platform, DataFolder(folder));
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started) << errors;
        playBriefly(*game, platform);
    }
    EXPECT_FALSE(platform.isDisplayOpen());
    EXPECT_EQ(platform.messageCount(), 0);
}

// GoogleTest accepts only letters, digits and underscores here and wants each name once, so
// descriptions must differ in more than punctuation. "map2.raw one byte short" becomes
// "map2_raw_one_byte_short".
std::string caseName(const testing::TestParamInfo<BadDataCase>& info) {
    std::string name;
    for (const char c : info.param.what) {
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryBadFile, BadData, testing::ValuesIn(badDataCases()), caseName);

} // namespace
} // namespace failsafe
