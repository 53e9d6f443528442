/*
 * Checks how palette files become the 256 game colours, how the shade table is built from them,
 * and how the display is opened, filled and released. The file tests write a text, load it and
 * read entries back from paletteRgb, which is also the input of buildShadeTable, so a palette has
 * to be loaded before the table is built. The startup tests write a data folder and run
 * initDisplay, present, flip and releaseDisplay against a headless platform, whose palette, pixels
 * and cursor state they inspect.
 */
#include "headless/headless_platform.h"
#include "platform/render_pool.h"
#include "render/renderer.h"
#include "support/colours.h"
#include "support/fixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace failsafe {
namespace {

// A palette file with the given first 224 groups (all the same) and base colours.
std::string paletteText(const std::string& header, const std::string& ignoredGroup,
                        const std::vector<std::string>& baseColours) {
    // The layout is a header word, two numbers, 224 groups that loading ignores, then the base
    // colours, which should number 32 for a complete file. Passing fewer makes a file that ends
    // early.
    std::ostringstream text;
    text << header << "\n4\n256\n";
    for (int i = 0; i < 224; ++i) {
        text << ignoredGroup << "\n";
    }
    for (const std::string& colour : baseColours) {
        text << colour << "\n";
    }
    return text.str();
}

std::vector<std::string> repeated(const std::string& colour, int count = 32) {
    return std::vector<std::string>(count, colour);
}

using test::Rgb;

Rgb entry(const Renderer& renderer, int index) {
    return test::rgbAt(renderer.display.paletteRgb.data(), index);
}

// The entry nearest to level k of colour c, searched the plain way over all 256, the
// lowest entry winning among equals.
int plainNearest(const Renderer& renderer, int c, int level) {
    const Rgb colour = entry(renderer, c);
    // Integer division rounds each channel of the target down, and the table has to round the same
    // way to match.
    const Rgb target{colour.red * level / 64, colour.green * level / 64, colour.blue * level / 64};
    int best = 0;
    // Larger than any possible distance, which is at most 3 * 255 * 255 = 195075, so entry 0 is
    // always taken first.
    int bestDistance = 1 << 30;
    for (int j = 0; j < 256; ++j) {
        const Rgb e = entry(renderer, j);
        const int d = (target.red - e.red) * (target.red - e.red) +
                      (target.green - e.green) * (target.green - e.green) +
                      (target.blue - e.blue) * (target.blue - e.blue);
        // The strict comparison keeps the earlier entry on a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = j;
        }
    }
    return best;
}

class PaletteFile : public testing::Test {
protected:
    // Overwrites the same file on each call and loads it into the fixture's one renderer, so a
    // later load replaces the colours of an earlier one. A failed load is reported but the entry
    // is still returned.
    Rgb load(const std::string& text, int index) {
        test::writeTextFile(dir.file("palette.pal"), text);
        EXPECT_TRUE(renderer->display.loadPalette(dir.data(), "palette.pal"));
        return entry(*renderer, index);
    }

    test::TempDir dir;
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
};

TEST_F(PaletteFile, BandsAreEighthsOfTheBaseColours) {
    std::vector<std::string> base = repeated("10 20 30");
    base[5] = "255 128 7";
    load(paletteText("JASC-PAL", "99 99 99", base), 0);
    struct Expect {
        int index;
        Rgb colour;
    };
    // Band b of 32 entries holds b eighths of the base colours for b from 0 to 6, and the last
    // band holds them in full. For base colour 5, entry 37 is 255 / 8 = 31 and entry 197 is 255 *
    // 6 / 8 = 191, both rounded down.
    for (const Expect& e : {Expect{5, {0, 0, 0}}, Expect{32 + 5, {31, 16, 0}}, Expect{192 + 5, {191, 96, 5}},
                            Expect{224 + 5, {255, 128, 7}}, Expect{31, {0, 0, 0}}}) {
        const Rgb got = entry(*renderer, e.index);
        EXPECT_EQ(got.red, e.colour.red) << e.index;
        EXPECT_EQ(got.green, e.colour.green) << e.index;
        EXPECT_EQ(got.blue, e.colour.blue) << e.index;
    }
}

struct ReadingCase {
    const char* what;
    std::string text;
    // Expected entry 255, the last base colour and so the last one read from the file.
    Rgb lastBase;
};

TEST_F(PaletteFile, ReadsNumbersTheWayFormattedInputDoes) {
    std::vector<std::string> octalHex = repeated("1 2 3");
    octalHex[31] = "0x1F 017 -1";
    std::vector<std::string> early = repeated("1 2 3", 20);
    // The 21st base colour lacks its blue. The failed read leaves the 3 from the row before, and
    // the remaining colours repeat 40 50 3.
    early.push_back("40 50");
    std::vector<std::string> large = repeated("1 2 3");
    // 256 and 513 keep 0 and 1 as their low 8 bits, and the number too large for an integer comes
    // out as 255.
    large[31] = "256 513 99999999999999999999";
    std::vector<std::string> letters = repeated("1 2 3");
    // Red reads as 7, then the x stops the input, so green and blue keep 2 and 3 from the previous
    // row and so does each colour after it.
    letters[10] = "7 x 9";
    const std::vector<ReadingCase> cases = {
        {"octal, hexadecimal and negative values", paletteText("P", "0 0 0", octalHex), {31, 15, 255}},
        {"a file that ends early repeats the last values", paletteText("P", "0 0 0", early), {40, 50, 3}},
        {"values keep their low 8 bits", paletteText("P", "0 0 0", large), {0, 1, 255}},
        {"letters stop every later read", paletteText("P", "0 0 0", letters), {7, 2, 3}},
        {"a 200-character header word leaves its tail unread",
         paletteText(std::string(200, 'H'), "0 0 0", repeated("9 9 9")),
         {0, 0, 0}},
        {"the first 224 groups do not matter", paletteText("P", "200 100 50", repeated("4 5 6")), {4, 5, 6}},
    };
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The case with the long header follows one that left 7 2 3 in the renderer, so its zeros
        // show that reading starts afresh from zero in each load.
        const Rgb got = load(c.text, 255);
        EXPECT_EQ(got.red, c.lastBase.red);
        EXPECT_EQ(got.green, c.lastBase.green);
        EXPECT_EQ(got.blue, c.lastBase.blue);
    }
}

TEST_F(PaletteFile, MissingFileFailsNamingIt) {
    // Capturing has to begin before the load, since the message goes to stderr during that call.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(renderer->display.loadPalette(dir.data(), "absent.pal"));
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("cannot open " + dir.file("absent.pal")), std::string::npos) << message;
}

TEST_F(PaletteFile, ShadeTablePicksTheNearestLowestEntry) {
    std::vector<std::string> base;
    for (int j = 0; j < 32; ++j) {
        base.push_back(std::to_string(j * 8) + " " + std::to_string(255 - j * 8) + " " +
                       std::to_string((j * 40) % 256));
    }
    load(paletteText("P", "0 0 0", base), 0);
    renderer->display.buildShadeTable();
    for (int c = 0; c < 256; ++c) {
        ASSERT_EQ(renderer->display.shadeTable[c * 64], 0) << c; // black targets always find entry 0
    }
    // Level k of a colour targets k/64 of it; check a sample against a plain search.
    for (const int c : {224, 230, 255, 100, 40}) {
        for (const int level : {1, 17, 32, 63}) {
            EXPECT_EQ(renderer->display.shadeTable[c * 64 + level], plainNearest(*renderer, c, level))
                << c << " level " << level;
        }
    }
}

TEST_F(PaletteFile, ShadeTableOfAPaletteWithRepeatsMatchesAPlainSearchEverywhere) {
    // Eight colours four times over, so that every colour has equally near twins at
    // higher entries, and dark ones whose levels share targets.
    std::vector<std::string> base;
    for (int j = 0; j < 32; ++j) {
        // Base colours j and j + 8 are equal, so entries 224, 232, 240 and 248 are the same colour
        // and only the lowest of them may be chosen. The factors keep each channel within 0 to
        // 252.
        const int k = j % 8;
        base.push_back(std::to_string(k * 36) + " " + std::to_string(250 - k * 30) + " " +
                       std::to_string(k * k * 3));
    }
    load(paletteText("P", "0 0 0", base), 0);
    renderer->display.buildShadeTable();
    for (int c = 0; c < 256; ++c) {
        for (int level = 0; level < 64; ++level) {
            ASSERT_EQ(renderer->display.shadeTable[c * 64 + level], plainNearest(*renderer, c, level))
                << c << " level " << level;
            // The renderer reads the copy laid out level by level.
            ASSERT_EQ(renderer->display.shadeTable.atLevel(level)[c],
                      renderer->display.shadeTable[c * 64 + level])
                << c << " level " << level;
        }
    }
}

class DisplayStartup : public testing::Test {
protected:
    void SetUp() override { test::writeDataFolder(dir.file("data")); }

    test::TempDir dir;
};

TEST_F(DisplayStartup, OpensTheDisplayHidesTheCursorAndSetsTheGamePalette) {
    HeadlessPlatform platform;
    auto renderer = std::make_unique<Renderer>();
    ASSERT_TRUE(renderer->display.initDisplay(platform, dir.data("data")));
    EXPECT_TRUE(platform.isDisplayOpen());
    EXPECT_FALSE(platform.isCursorVisible());
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& shown = platform.display().palette()[i];
        const Rgb expected = entry(*renderer, i);
        ASSERT_EQ(shown.red, expected.red) << i;
        ASSERT_EQ(shown.green, expected.green) << i;
        ASSERT_EQ(shown.blue, expected.blue) << i;
    }
    renderer->display.releaseDisplay(platform);
    EXPECT_FALSE(platform.isDisplayOpen());
    EXPECT_TRUE(platform.isCursorVisible());
    // The cursor is hidden by hand so that a second release that showed it again would be noticed.
    platform.showCursor(false);
    renderer->display.releaseDisplay(platform); // a second release does nothing, not even the cursor
    EXPECT_FALSE(platform.isCursorVisible());
}

// On one thread and shared by pools whose bands divide the rows evenly or not.
TEST_F(DisplayStartup, PresentFillsTheHiddenBufferRowByRowAtItsPitch) {
    // Rows of the picture are 320 bytes, so each display row ends in 64 bytes that present must
    // leave alone.
    constexpr int kPitch = 384;
    for (const int threads : {1, 4, 7}) {
        SCOPED_TRACE(threads);
        HeadlessPlatform platform(kPitch);
        auto renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->display.initDisplay(platform, dir.data("data")));
        RenderPool pool(threads);
        renderer->display.pool = &pool;
        LockedSurface back = platform.lockBackBuffer();
        for (int i = 0; i < kPitch * kScreenHeight; ++i) {
            // A known value in the whole buffer makes a write into the row ends visible.
            back.pixels[i] = 0xEE;
        }
        for (int i = 0; i < kScreenPixels; ++i) {
            // Since 320 % 251 is 69, each row starts 69 further on than the one above, and a row
            // copied to a neighbouring place does not match.
            renderer->display.frameBuffer[i] = static_cast<std::uint8_t>(i % 251);
        }
        renderer->display.present(platform);
        const std::uint8_t* hidden = platform.display().backPixels();
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kPitch; ++x) {
                const std::uint8_t expected =
                    x < kScreenWidth ? static_cast<std::uint8_t>((y * 320 + x) % 251) : 0xEE;
                ASSERT_EQ(hidden[y * kPitch + x], expected) << x << "," << y;
            }
        }
        renderer->display.flip(platform);
        EXPECT_EQ(platform.display().frontPixels()[kPitch + 1], (320 + 1) % 251);
        // The pool is declared after the renderer and is destroyed first, so the renderer's
        // pointer is cleared before that happens.
        renderer->display.pool = nullptr;
    }
}

TEST_F(DisplayStartup, MissingPaletteFailsAndReleasesTheDisplay) {
    // The rest of the data folder stays, so the palette is the only thing initDisplay lacks. It
    // has to leave the display closed and the cursor visible when it fails.
    std::filesystem::remove(dir.file("data/palette.pal"));
    HeadlessPlatform platform;
    auto renderer = std::make_unique<Renderer>();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(renderer->display.initDisplay(platform, dir.data("data")));
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("palette.pal"), std::string::npos) << message;
    EXPECT_FALSE(platform.isDisplayOpen());
    EXPECT_TRUE(platform.isCursorVisible());
}

} // namespace
} // namespace failsafe
