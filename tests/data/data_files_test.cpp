// The committed textures, font and palette as the game loads them.
#include "headless/headless_platform.h"
#include "mkdata/asset_sources.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace failsafe {
namespace {

// The sprites whose picture reaches the texture's bottom row: they stand on the floor
// or are held at the bottom of the view.
bool standsOnBottomRow(TextureId id) {
    return id == Monster2 || id == Monster2Hit || id == Monster2Dead || id == Gun1 || id == Gun2;
}

std::string dataPath(const std::string& name) {
    return std::string(FAILSAFE_SOURCE_DIR) + "/data/" + name;
}

// Names the same folder as dataPath, but in the form the game's own loaders take, so a test can
// set what the game reads against the raw bytes.
const DataFolder kCommittedData(std::string(FAILSAFE_SOURCE_DIR) + "/data");

// Reads the file directly, past Texture::load, so the checks see what is on disk and not what the
// loader makes of it.
std::vector<std::uint8_t> textureBytes(const TextureFile& file) {
    return test::readFile(dataPath(texturePath(file)));
}

TEST(CommittedTextures, LoadWithTheirSizesAndRunListsThatFit) {
    for (const TextureFile& file : kTextureFiles) {
        Texture texture;
        EXPECT_TRUE(texture.load(kCommittedData, texturePath(file).c_str(), file.size, file.size))
            << file.name;
        // A texture file is one palette index per texel with no header, so one of size 64 must be
        // exactly 4096 bytes.
        EXPECT_EQ(textureBytes(file).size(), static_cast<std::size_t>(file.size * file.size)) << file.name;
    }
}

// Textures paint with the full-brightness base colours so that the shade table can
// darken them; index 0 is transparent in sprites and is kept off every surface.
TEST(CommittedTextures, UseOnlyFullBrightnessColoursAndZeroOnlyInSprites) {
    for (const TextureFile& file : kTextureFiles) {
        for (const std::uint8_t texel : textureBytes(file)) {
            // Indices 224 to 255 are the 32 full-brightness entries, one for each base colour.
            const bool transparent = texel == 0 && file.sprite;
            EXPECT_TRUE(texel >= 224 || transparent) << file.name << " holds index " << int(texel);
            // Stops at the first bad texel, so a wrongly painted texture gives one failure and not
            // thousands; the outer loop still goes on to the other files.
            if (texel < 224 && !transparent) {
                break;
            }
        }
    }
}

TEST(CommittedTextures, SpritesStandOnTransparentBackgrounds) {
    // Counts by number because the index doubles as the TextureId handed to standsOnBottomRow;
    // kTextureFiles has to stay in TextureId order.
    for (std::int32_t id = 0; id < kTextureCount; ++id) {
        const TextureFile& file = kTextureFiles[id];
        if (!file.sprite) {
            continue;
        }
        const std::vector<std::uint8_t> texels = textureBytes(file);
        const std::int32_t n = file.size;
        // The four corners, row by row: for n = 64 they are texels 0, 63, 4032 and 4095.
        EXPECT_EQ(texels[0], 0) << file.name;
        EXPECT_EQ(texels[n - 1], 0) << file.name;
        EXPECT_EQ(texels[(n - 1) * n], 0) << file.name;
        EXPECT_EQ(texels[n * n - 1], 0) << file.name;
        bool bottomTouched = false;
        for (std::int32_t x = 0; x < n; ++x) {
            bottomTouched = bottomTouched || texels[(n - 1) * n + x] != 0;
        }
        // Compared for equality, so it checks both ways: a listed sprite must touch the bottom
        // row, and a sprite that is not listed must leave it blank.
        EXPECT_EQ(bottomTouched, standsOnBottomRow(static_cast<TextureId>(id))) << file.name;
    }
}

// The weapon's grip sits in the middle of the bottom row, where the hands hold it.
TEST(CommittedTextures, WeaponGripIsCentredOnTheBottomRow) {
    for (const TextureId id : {Gun1, Gun2}) {
        const std::vector<std::uint8_t> texels = textureBytes(kTextureFiles[id]);
        const char* name = kTextureFiles[id].name;
        // Row 63 is the last of a 64-texel picture, and columns 31 and 32 are the middle pair of
        // its even width.
        EXPECT_NE(texels[63 * 64 + 31], 0) << name;
        EXPECT_NE(texels[63 * 64 + 32], 0) << name;
    }
}

// Copies the rows from first up to, but not including, end. The row length is fixed at 64, so it
// only suits textures of that size.
std::vector<std::uint8_t> rows(const std::vector<std::uint8_t>& texels, std::int32_t first,
                               std::int32_t end) {
    return std::vector<std::uint8_t>(texels.begin() + first * 64, texels.begin() + end * 64);
}

// An opening door shows only its lower rows, so the three door states must differ there.
TEST(CommittedTextures, DoorStatesDifferInTheLowerRowsAnOpeningDoorShows) {
    // Rows 48 to 63 are the lowest quarter of the door, 1024 texels.
    const std::vector<std::uint8_t> plain = rows(textureBytes(kTextureFiles[Door1]), 48, 64);
    const std::vector<std::uint8_t> locked = rows(textureBytes(kTextureFiles[Door2]), 48, 64);
    const std::vector<std::uint8_t> unlocked = rows(textureBytes(kTextureFiles[Door3]), 48, 64);
    EXPECT_NE(plain, locked);
    EXPECT_NE(plain, unlocked);
    EXPECT_NE(locked, unlocked);
    // These pairs are compared whole, so a difference in any row is enough.
    EXPECT_NE(textureBytes(kTextureFiles[Switch1]), textureBytes(kTextureFiles[Switch2]));
    EXPECT_NE(textureBytes(kTextureFiles[Monster2]), textureBytes(kTextureFiles[Monster2Hit]));
}

TEST(CommittedFont, HoldsInkForEveryPrintableGlyphAndNoneForSpace) {
    const std::vector<std::uint8_t> font = test::readFile(dataPath("font.raw"));
    // 6144 bytes are 24 rows of 256: three bands of 32 glyphs, each 8 by 8. It is an ASSERT
    // because the indexing below would run past the end of a shorter file.
    ASSERT_EQ(font.size(), 6144u);
    std::set<std::string> shapes;
    for (std::int32_t glyph = 0; glyph < 95; ++glyph) {
        std::string shape;
        std::int32_t ink = 0;
        for (std::int32_t y = 0; y < 8; ++y) {
            for (std::int32_t x = 0; x < 8; ++x) {
                // The glyph's band gives the row and its place in the band the column. Glyph 33 is
                // in band 1, cell 1, so its first texel is at 8 * 256 + 8 = 2056.
                const std::uint8_t texel = font[(glyph / 32 * 8 + y) * 256 + glyph % 32 * 8 + x];
                EXPECT_TRUE(texel == 0 || texel == 255);
                shape.push_back(texel == 255 ? '#' : '.');
                ink += texel == 255 ? 1 : 0;
            }
        }
        if (glyph == 0) {
            EXPECT_EQ(ink, 0) << "space";
        } else {
            EXPECT_GT(ink, 0) << "glyph " << glyph + 32;
        }
        // The 64 characters hold the whole picture, so two glyphs share one entry in the set only
        // if every texel agrees.
        shapes.insert(shape);
    }
    EXPECT_EQ(shapes.size(), 95u) << "two glyphs look the same";
}

// 'A' is character 65, 33 places after the space, so it lies one cell into the second band. The
// position is written out here, which would catch a file with its bands in another order.
TEST(CommittedFont, CapitalAComesFromBandOne) {
    const std::vector<std::uint8_t> font = test::readFile(dataPath("font.raw"));
    ASSERT_EQ(font.size(), 6144u);
    std::int32_t ink = 0;
    for (std::int32_t y = 8; y < 16; ++y) {
        for (std::int32_t x = 8; x < 16; ++x) {
            ink += font[y * 256 + x] == 255 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 10);
}

TEST(CommittedPalette, HoldsTwoHundredFiftySixGroupsOfDistinctBaseColours) {
    std::array<std::uint8_t, kBaseColourCount * 3> base{};
    ASSERT_TRUE(mkdata::readPalette(dataPath("palette.pal"), base));
    std::set<std::array<std::uint8_t, 3>> distinct;
    for (std::int32_t j = 0; j < kBaseColourCount; ++j) {
        // A repeated colour adds nothing to the set, so the count below falls short of 32 if any
        // two base colours are equal.
        distinct.insert({base[j * 3], base[j * 3 + 1], base[j * 3 + 2]});
    }
    EXPECT_EQ(distinct.size(), 32u);
}

// The game's own reader must see the same base colours, and entry 224, in which the
// radio notice is written over the view, must be bright.
TEST(CommittedPalette, ReadsIntoTheGamePaletteWithABrightNoticeColour) {
    std::array<std::uint8_t, kBaseColourCount * 3> base{};
    ASSERT_TRUE(mkdata::readPalette(dataPath("palette.pal"), base));
    Renderer renderer;
    ASSERT_TRUE(renderer.display.loadPalette(kCommittedData));
    // The expected palette comes from the generator's code and the other from the renderer's
    // loader, so the two must agree on how base colours become 256 entries.
    const std::array<std::uint8_t, 256 * 3> expected = mkdata::gamePalette(base);
    for (std::int32_t i = 0; i < 256 * 3; ++i) {
        EXPECT_EQ(renderer.display.paletteRgb[i], expected[i]) << "component " << i;
    }
    // The three components can add up to 765 at most, so more than 600 means an average above 200
    // each.
    EXPECT_GT(renderer.display.paletteRgb[224 * 3] + renderer.display.paletteRgb[224 * 3 + 1] +
                  renderer.display.paletteRgb[224 * 3 + 2],
              600);
}

TEST(CommittedDataFolder, StartsTheRendererOnAHeadlessDisplay) {
    HeadlessPlatform platform;
    World world;
    Renderer renderer;
    // The level is loaded before the renderer is given its pointer to the world, and a failure
    // here ends the test before init runs.
    ASSERT_TRUE(world.loadLevel(kCommittedData));
    EXPECT_TRUE(renderer.init(platform, &world, kCommittedData));
}

} // namespace
} // namespace failsafe
