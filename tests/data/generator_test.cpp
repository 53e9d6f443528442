// failsafe-mkdata's library: the data folder it builds from assets/, and its errors.
#include "mkdata/asset_sources.h"
#include "mkdata/mkdata.h"
#include "support/fixtures.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace failsafe {
namespace {

const std::filesystem::path kSource = FAILSAFE_SOURCE_DIR;

std::vector<std::string> dataFileNames() {
    std::vector<std::string> names = {"map2.raw", "font.raw", "palette.pal"};
    for (const char* texture :
         {"wall1", "wall2", "floor2", "floor1", "monster2", "shot1", "door1", "door2", "door3", "switch1",
          "switch2", "monster2hit", "monster2dead", "gun1", "gun2"}) {
        names.push_back(std::string("textures/") + texture + ".raw");
    }
    return names;
}

TEST(DataGenerator, RebuildsTheCommittedDataFolderByteForByte) {
    test::TempDir out;
    ASSERT_TRUE(mkdata::generateDataFolder(kSource / "assets", out.path()));
    for (const std::string& name : dataFileNames()) {
        const std::vector<std::uint8_t> made = test::readFile(out.file(name));
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_TRUE(made == test::readFile((kSource / "data" / name).string()))
            << name << " differs from the committed file; run: cmake --build build --target data";
    }
}

TEST(DataGenerator, PaintsTheSameTexturesEveryTime) {
    const std::vector<mkdata::PaintedTexture> first = mkdata::paintTextures();
    const std::vector<mkdata::PaintedTexture> second = mkdata::paintTextures();
    ASSERT_EQ(first.size(), 15u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].image.pixels(), second[i].image.pixels()) << first[i].name;
    }
}

TEST(DataGenerator, WritesAContactSheet) {
    test::TempDir out;
    ASSERT_TRUE(mkdata::writeTextureSheet(kSource / "assets", out.file("sheet.png")));
    const std::vector<std::uint8_t> png = test::readFile(out.file("sheet.png"));
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(png[2], 'N');
    EXPECT_EQ(png[3], 'G');
}

// A copy of assets/ that one case spoils before running the generator on it.
class BrokenAssets : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(kSource / "assets", assets(), std::filesystem::copy_options::recursive);
    }

    std::filesystem::path assets() const { return folder.path() / "assets"; }

    std::vector<std::string> lines(const char* name) const {
        std::vector<std::string> text;
        EXPECT_TRUE(mkdata::readTextLines(assets() / name, text));
        return text;
    }

    void write(const char* name, const std::vector<std::string>& text) const {
        std::string joined;
        for (const std::string& line : text) {
            joined += line + "\n";
        }
        test::writeTextFile((assets() / name).string(), joined);
    }

    // Runs the generator; its one line of complaint.
    std::string failure() const {
        ::testing::internal::CaptureStderr();
        const bool made = mkdata::generateDataFolder(assets(), folder.path() / "out");
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(made);
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        return message;
    }

    test::TempDir folder;
};

struct BrokenCase {
    const char* what;
    const char* file;
    std::function<void(std::vector<std::string>&)> spoil;
    const char* expected; // part of the message, after the folder
};

TEST_F(BrokenAssets, EachFaultNamesTheFileAndLine) {
    const std::vector<BrokenCase> cases = {
        {"short level line", "level.txt", [](auto& t) { t[4].pop_back(); },
         "level.txt:5: line is 127 characters long, expected 128"},
        {"unknown level character", "level.txt", [](auto& t) { t[9][60] = '?'; },
         "level.txt:10: unknown character '?' in column 60"},
        {"missing level line", "level.txt", [](auto& t) { t.pop_back(); },
         "level.txt: 127 lines, expected 128"},
        {"bad legend entry", "level-legend.txt", [](auto& t) { t.insert(t.begin() + 2, "'Q' = lots"); },
         "level-legend.txt:3: a legend entry reads"},
        {"legend entry twice", "level-legend.txt", [](auto& t) { t.push_back("'#' = 255"); },
         "is already in the legend"},
        {"glyph row too short", "font.txt", [](auto& t) { t[6] = "..#"; }, "font.txt:7: glyph 32 row 1"},
        {"glyph out of order", "font.txt", [](auto& t) { t[4] = "glyph 33 !"; },
         "font.txt:5: expected the label line \"glyph 32\""},
        {"palette value too big", "palette.pal", [](auto& t) { t[230] = "300 0 0"; },
         "palette.pal:231: \"300\" is not a colour value from 0 to 255"},
        {"palette too short", "palette.pal", [](auto& t) { t.pop_back(); }, "palette.pal: 768 items"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(assets());
        SetUp();
        std::vector<std::string> text = lines(c.file);
        c.spoil(text);
        write(c.file, text);
        EXPECT_NE(failure().find(c.expected), std::string::npos) << "expected: " << c.expected;
    }
}

TEST_F(BrokenAssets, MissingSourceIsNamed) {
    std::filesystem::remove(assets() / "font.txt");
    const std::string message = failure();
    EXPECT_NE(message.find("cannot open"), std::string::npos) << message;
    EXPECT_NE(message.find("font.txt"), std::string::npos) << message;
}

} // namespace
} // namespace failsafe
