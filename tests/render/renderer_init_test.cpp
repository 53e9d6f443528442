/*
 * Tests what the renderer prepares before it draws: run lists and column copies of textures, the
 * projection tables, the font glyphs and the start-up that loads them from a data folder. Most
 * tests write small files into a temporary folder, load them and compare the arrays that result.
 * Failure tests capture stderr around the call, because a load reports its result as a bool and
 * names the file at fault only in the message. The start-up tests also look at the platform and
 * the textures after a failure.
 */
#include "headless/headless_platform.h"
#include "render/renderer.h"
#include "support/fixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace failsafe {
namespace {

// Reads the list of column u, which begins at u times the height, up to and including the
// terminator, an entry equal to the height. Without a terminator it stops after height entries, so
// it never runs into the next column's list.
std::vector<std::uint8_t> runsOf(const Texture& texture, std::int32_t u) {
    std::vector<std::uint8_t> list;
    for (std::int32_t i = 0; i < texture.height; ++i) {
        const std::uint8_t entry = texture.runs[u * texture.height + i];
        list.push_back(entry);
        if (entry == texture.height) {
            break;
        }
    }
    return list;
}

struct RunsCase {
    const char* what;
    std::vector<std::pair<int, int>> opaqueRows; // [first, end) stretches
    std::vector<std::uint8_t> expected;
};

// A list starts in the transparent state and names each row where the state flips, then ends with
// the height. Opaque texels in row 0 therefore give a first entry of 0, and a stretch reaching the
// last row is closed by the terminator itself: rows 3 and 60 to 63 give 3, 4, 60, 64.
TEST(TextureRuns, ListTheRowsWhereAColumnChangesState) {
    const std::vector<RunsCase> cases = {
        {"all transparent", {}, {64}},
        {"all opaque", {{0, 64}}, {0, 64}},
        {"opaque in the middle", {{10, 50}}, {10, 50, 64}},
        {"opaque at the top", {{0, 5}}, {0, 5, 64}},
        {"two stretches", {{3, 4}, {60, 64}}, {3, 4, 60, 64}},
    };
    for (const RunsCase& c : cases) {
        SCOPED_TRACE(c.what);
        Texture texture;
        texture.width = 64;
        texture.height = 64;
        // make_unique zeroes the array, and texel 0 is transparent, so only the rows painted below
        // are opaque.
        texture.pixels = std::make_unique<std::uint8_t[]>(64 * 64);
        texture.runs = std::make_unique<std::uint8_t[]>(64 * 64);
        for (const auto& [first, end] : c.opaqueRows) {
            for (int v = first; v < end; ++v) {
                texture.pixels[v * 64 + 9] = 7;
            }
        }
        ASSERT_TRUE(texture.buildRuns());
        EXPECT_EQ(runsOf(texture, 9), c.expected);
        // The unpainted neighbour holds nothing but the terminator, which shows that column 9's
        // entries stay in their own list.
        EXPECT_EQ(runsOf(texture, 8), std::vector<std::uint8_t>{64});
    }
}

TEST(TextureRuns, ColumnThatWouldOverflowItsListIsRefused) {
    test::TempDir dir;
    // Alternating rows: opaque first gives 64 changes, which with the terminator need
    // 65 entries; transparent first gives 63 changes, which exactly fill the list.
    const auto alternating = [](int opaqueParity) {
        // The other columns are opaque throughout and need two entries each, so column 3 alone
        // decides whether the load succeeds.
        std::vector<std::uint8_t> pixels(64 * 64, 5);
        for (int v = 0; v < 64; ++v) {
            pixels[v * 64 + 3] = v % 2 == opaqueParity ? 5 : 0;
        }
        return pixels;
    };
    test::writeFile(dir.file("busy.raw"), alternating(0));
    test::writeFile(dir.file("fits.raw"), alternating(1));
    Texture texture;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(texture.load(dir.data(), "busy.raw", 64, 64));
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("busy.raw"), std::string::npos) << message;

    // The same Texture is loaded again, so a refused file must not keep a later one from loading.
    ASSERT_TRUE(texture.load(dir.data(), "fits.raw", 64, 64));
    const std::vector<std::uint8_t> list = runsOf(texture, 3);
    ASSERT_EQ(list.size(), 64u);
    // Row 0 is transparent, so the first change is at row 1; rows 1 to 63 and the terminator make
    // the 64 entries.
    EXPECT_EQ(list.front(), 1);
    EXPECT_EQ(list.back(), 64);
}

TEST(TextureLoad, MissingOrShortFileFailsNamingIt) {
    test::TempDir dir;
    test::writeFile(dir.file("short.raw"), std::vector<std::uint8_t>(64 * 64 - 1, 3));
    // One byte too many is accepted, unlike one too few: the load needs at least width times
    // height bytes.
    test::writeFile(dir.file("long.raw"), std::vector<std::uint8_t>(64 * 64 + 1, 3));
    Texture texture;
    for (const std::string name : {"absent.raw", "short.raw"}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(texture.load(dir.data(), name.c_str(), 64, 64)) << name;
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find(dir.file(name)), std::string::npos) << message;
    }
    EXPECT_TRUE(texture.load(dir.data(), "long.raw", 64, 64));
    EXPECT_EQ(texture.pixels[64 * 64 - 1], 3);
}

// The file holds rows, while columns holds texel (u, v) at u * height + v. For the 3 x 5 case the
// file begins 1, 8, 15 and the copy begins 1, 14, 27, 40, 53.
TEST(TextureLoad, KeepsACopyOfTheTexelsColumnByColumn) {
    struct Case {
        std::int32_t width;
        std::int32_t height;
    };
    // Unequal sides, wider and taller, expose a copy that mixes up width and height, which a
    // square texture could hide.
    const std::vector<Case> cases = {{64, 64}, {8, 4}, {3, 5}, {1, 7}, {6, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const auto texelAt = [](std::int32_t u, std::int32_t v) {
            return static_cast<std::uint8_t>(u * 7 + v * 13 + 1);
        };
        std::vector<std::uint8_t> rows;
        for (std::int32_t v = 0; v < c.height; ++v) {
            for (std::int32_t u = 0; u < c.width; ++u) {
                rows.push_back(texelAt(u, v));
            }
        }
        test::TempDir dir;
        test::writeFile(dir.file("texture.raw"), rows);
        Texture texture;
        ASSERT_TRUE(texture.load(dir.data(), "texture.raw", c.width, c.height));
        std::vector<std::uint8_t> columns(texture.columns.get(), texture.columns.get() + rows.size());
        std::vector<std::uint8_t> expected;
        for (std::int32_t u = 0; u < c.width; ++u) {
            for (std::int32_t v = 0; v < c.height; ++v) {
                expected.push_back(texelAt(u, v));
            }
        }
        EXPECT_EQ(columns, expected);
    }
}

TEST(ProjectionTables, HoldTheColumnAndRowFractions) {
    auto renderer = std::make_unique<Renderer>();
    renderer->view.buildProjectionTables();
    // Fractions of the screen width in 4096ths, rounded down: column 1 is 4096 / 320 = 12.8,
    // stored as 12.
    const std::vector<std::pair<int, int>> columns = {{0, 0},  {1, 12},     {2, 25},
                                                      {5, 64}, {160, 2048}, {319, 4083}};
    for (const auto& [column, fraction] : columns) {
        EXPECT_EQ(renderer->view.columnFractions[column], fraction) << column;
    }
    // Offsets grow by 256 per column and are zero at column 160, so column 319 has 159 * 256 =
    // 40704.
    EXPECT_EQ(renderer->view.columnOffsets[0], -40960);
    EXPECT_EQ(renderer->view.columnOffsets[160], 0);
    EXPECT_EQ(renderer->view.columnOffsets[319], 40704);
    // With d rows between a row and row 120, these values follow 4096 * (1 - 8 / d) with the
    // fraction dropped: d = 16 gives 2048, d = 8 gives 0 and d = 1 gives -28672. Row 120 has no
    // distance to divide by and holds 0.
    const std::vector<std::pair<int, int>> rows = {{0, 3822},    {239, 3820},   {104, 2048},  {136, 2048},
                                                   {112, 0},     {128, 0},      {120, 0},     {116, -4096},
                                                   {124, -4096}, {119, -28672}, {121, -28672}};
    for (const auto& [row, fraction] : rows) {
        EXPECT_EQ(renderer->view.rowFractions[row], fraction) << row;
    }
    for (int row = 0; row < kScreenHeight; ++row) {
        EXPECT_LE(renderer->view.rowFractions[row], 3822);
        // One to seven rows from row 120 the fraction is negative, which means beyond the far
        // plane; row 120 itself is left out because it holds 0.
        const bool nearHorizon = (row >= 113 && row <= 119) || (row >= 121 && row <= 127);
        EXPECT_EQ(renderer->view.rowFractions[row] < 0, nearHorizon) << row;
    }
}

TEST(FontLoad, GlyphsComeFromTheirBandAndColumns) {
    test::TempDir dir;
    std::vector<std::uint8_t> image(256 * 24, 0);
    // Mark glyph 33 ('A': band 1, columns 8 to 15, rows 8 to 15) with its own row numbers.
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            image[(8 + row) * 256 + 8 + column] = static_cast<std::uint8_t>(row * 8 + column + 1);
        }
    }
    // Glyph 95 is 2 * 32 + 31, the last of band 2, so this checks the far end of the image.
    image[16 * 256 + 31 * 8 + 7] = 255; // glyph 95's top-right byte
    test::writeFile(dir.file("font.raw"), image);
    auto renderer = std::make_unique<Renderer>();
    ASSERT_TRUE(renderer->pda.loadFont(dir.data(), "font.raw"));
    // A glyph's 64 bytes lie together in fontGlyphs, although its rows are 256 bytes apart in the
    // image.
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(renderer->pda.fontGlyphs[33 * 64 + i], i + 1) << i;
    }
    EXPECT_EQ(renderer->pda.fontGlyphs[95 * 64 + 7], 255);
    EXPECT_EQ(renderer->pda.fontGlyphs[32 * 64], 0);

    test::writeFile(dir.file("short.raw"), std::vector<std::uint8_t>(6143, 0));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(renderer->pda.loadFont(dir.data(), "short.raw"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("short.raw"), std::string::npos);
}

// Each data file, missing or one byte short, makes the renderer's start-up fail
// with a line naming that file.
TEST(RendererInit, EachBrokenFileFailsNamingIt) {
    const std::vector<std::string> files = {"palette.pal",        "font.raw",          "textures/wall1.raw",
                                            "textures/shot1.raw", "textures/gun2.raw", "textures/door3.raw"};
    for (const std::string& name : files) {
        for (const bool missing : {true, false}) {
            if (!missing && name == "palette.pal") {
                continue; // a short palette file still reads; what it lacks is black
            }
            SCOPED_TRACE(name + (missing ? " missing" : " short"));
            // A new folder for each pass keeps the damage to one file at a time.
            test::TempDir dir;
            const std::string folder = dir.file("data");
            test::writeDataFolder(folder);
            const std::string path = folder + "/" + name;
            if (missing) {
                std::filesystem::remove(path);
            } else {
                std::vector<std::uint8_t> bytes = test::readFile(path);
                bytes.pop_back();
                test::writeFile(path, bytes);
            }
            HeadlessPlatform platform;
            World world;
            auto renderer = std::make_unique<Renderer>();
            testing::internal::CaptureStderr();
            EXPECT_FALSE(renderer->init(platform, &world, DataFolder(folder)));
            const std::string message = testing::internal::GetCapturedStderr();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            // The renderer is destroyed before the platform is checked: by then the display must
            // be closed and the cursor shown again, even though start-up failed halfway.
            renderer.reset();
            EXPECT_FALSE(platform.isDisplayOpen());
            EXPECT_TRUE(platform.isCursorVisible());
        }
    }
}

TEST(RendererInit, FailingDisplayLoadsNothing) {
    test::TempDir dir;
    test::writeDataFolder(dir.file("data"));
    HeadlessPlatform platform;
    platform.failDisplayOpen(true);
    World world;
    auto renderer = std::make_unique<Renderer>();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(renderer->init(platform, &world, dir.data("data")));
    testing::internal::GetCapturedStderr();
    // Null textures show that the display is opened before any texture is loaded.
    for (const auto& texture : renderer->view.textures) {
        EXPECT_EQ(texture, nullptr);
    }
}

} // namespace
} // namespace failsafe
