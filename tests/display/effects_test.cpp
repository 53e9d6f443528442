/*
 * Checks what a Renderer sends to a headless display when it captures a scene, fades toward
 * green-tinted greys, switches to the PDA palette or changes brightness. The tests set the
 * renderer's own paletteRgb and frameBuffer, call a renderer step, then read the result back from
 * the platform's palette and its front and back pixels. Where pixels are checked after a blend,
 * captureScene has to run first, because the blend puts the captured copy back into frameBuffer.
 */
#include "headless/headless_platform.h"
#include "render/renderer.h"
#include "support/colours.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace failsafe {
namespace {

using test::Rgb;

Rgb rgbOf(const PaletteEntry& entry) {
    return Rgb{entry.red, entry.green, entry.blue};
}

// A Renderer on a headless display with a game palette set by hand.
class Effects : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform.openDisplay(PictureSize{}));
        for (std::int32_t i = 0; i < kPaletteSize; ++i) {
            setGameColour(i, {i, (i * 7) % 256, 255 - i});
        }
    }

    // Changes only the renderer's table, three bytes per entry. The platform's palette stays as it
    // was until a renderer call sends new colours, so gameColour and shown can differ.
    void setGameColour(std::int32_t index, const Rgb& colour) {
        renderer->display.paletteRgb[index * 3] = static_cast<std::uint8_t>(colour.red);
        renderer->display.paletteRgb[index * 3 + 1] = static_cast<std::uint8_t>(colour.green);
        renderer->display.paletteRgb[index * 3 + 2] = static_cast<std::uint8_t>(colour.blue);
    }
    Rgb gameColour(std::int32_t index) const {
        return Rgb{renderer->display.paletteRgb[index * 3], renderer->display.paletteRgb[index * 3 + 1],
                   renderer->display.paletteRgb[index * 3 + 2]};
    }
    Rgb shown(std::int32_t index) const { return rgbOf(platform.display().palette()[index]); }

    // Compares one unbroken run of kScreenPixels bytes, so the image must be at least that long
    // and the display rows must follow each other without padding.
    bool frontHolds(const std::vector<std::uint8_t>& image) const {
        return std::memcmp(platform.display().frontPixels(), image.data(), kScreenPixels) == 0;
    }
    bool backHolds(const std::vector<std::uint8_t>& image) const {
        return std::memcmp(platform.display().backPixels(), image.data(), kScreenPixels) == 0;
    }

    // Puts one image on the visible side of the chain and another behind it.
    void showImages(std::uint8_t front, std::uint8_t back) {
        // Present copies frameBuffer to the hidden side and flip makes that side visible, so the
        // front image has to go through first. The second present has no flip after it and stays
        // behind.
        std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), front);
        renderer->display.present(platform);
        renderer->display.flip(platform);
        std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), back);
        renderer->display.present(platform);
    }

    void fillScenePattern() {
        for (std::int32_t p = 0; p < kScreenPixels; ++p) {
            // 31 shares no factor with 256, so each run of 256 pixels uses every palette index
            // once and a shifted or partly copied picture does not match.
            renderer->display.frameBuffer[p] = static_cast<std::uint8_t>((p * 31) % 256);
        }
    }

    HeadlessPlatform platform;
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
};

TEST_F(Effects, CaptureKeepsTheSceneAndShowsItOnBothSidesOfTheChain) {
    showImages(1, 2);
    fillScenePattern();
    // A copy taken before the capture, so that the comparison is with what was drawn and not with
    // whatever the capture leaves in frameBuffer.
    const std::vector<std::uint8_t> scene = renderer->display.frameBuffer;
    renderer->captureScene(platform);
    EXPECT_EQ(renderer->display.sceneCopy, scene);
    EXPECT_TRUE(frontHolds(scene));
    EXPECT_TRUE(backHolds(scene));
}

TEST_F(Effects, BlendMovesTheGamePaletteTowardTintedGrey) {
    setGameColour(10, {255, 128, 1});
    setGameColour(11, {255, 255, 255});
    setGameColour(12, {0, 0, 0});
    struct Case {
        std::int32_t level;
        std::int32_t entry;
        Rgb expected;
    };
    // The expected values fit (game * (255 - level) + tint * level) / 256, where grey is (r + g +
    // b) / 7 and the tint adds 50 to green. White has grey 109, so its red at level 128 is (255 *
    // 127 + 109 * 128) / 256 = 181. The weights add up to 255, so even level 0 shows 254 for 255.
    const std::vector<Case> cases = {
        {0, 10, {254, 127, 0}}, {0, 11, {254, 254, 254}},   {255, 11, {108, 158, 108}},
        {255, 12, {0, 49, 0}},  {128, 11, {181, 206, 181}},
    };
    // All cases share one renderer. Level 128 still gives 181 after two cases at 255, so each
    // blend starts from the game palette and not from the colours last shown.
    for (const Case& c : cases) {
        renderer->blendToPdaPalette(platform, c.level);
        EXPECT_EQ(shown(c.entry), c.expected) << "level " << c.level << " entry " << c.entry;
    }
}

TEST_F(Effects, BlendShowsTheCapturedSceneWhateverTheFrameBufferHeld) {
    fillScenePattern();
    renderer->captureScene(platform);
    const std::vector<std::uint8_t> scene = renderer->display.sceneCopy;
    // Index 77 everywhere stands for a frame drawn after the capture; the blend has to replace it
    // in frameBuffer as well as on the visible side.
    std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), 77);
    renderer->blendToPdaPalette(platform, 100);
    EXPECT_EQ(renderer->display.frameBuffer, scene);
    EXPECT_TRUE(frontHolds(scene));
}

TEST_F(Effects, PdaPaletteListsGreyLevelsInFirstSeenOrder) {
    // Grey levels (r + g + b) / 7: 10, 3, 10, 0, 3, 109 for entries 0 to 5; the rest 0.
    std::fill(renderer->display.paletteRgb.begin(), renderer->display.paletteRgb.end(), 0);
    setGameColour(0, {70, 0, 6});
    setGameColour(1, {7, 7, 7});
    setGameColour(2, {0, 76, 0});
    setGameColour(4, {20, 0, 7});
    setGameColour(5, {255, 255, 255});
    for (std::int32_t p = 0; p < kScreenPixels; ++p) {
        renderer->display.frameBuffer[p] = static_cast<std::uint8_t>(p % 7);
    }
    renderer->captureScene(platform);
    renderer->enterPdaPalette(platform);

    // A level g is shown as (g, g + 50, g), and its place in the list is the order in which the
    // palette entries first produce it. Entry k + 100 holds the same colour at two thirds, rounded
    // down: (10, 60, 10) becomes (6, 40, 6).
    const std::vector<Rgb> greys = {{10, 60, 10}, {3, 53, 3}, {0, 50, 0}, {109, 159, 109}};
    for (std::int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(shown(k), greys[k]) << k;
        const Rgb& g = greys[k];
        EXPECT_EQ(shown(100 + k), (Rgb{2 * g.red / 3, 2 * g.green / 3, 2 * g.blue / 3})) << 100 + k;
    }
    // With four levels in use, 4 and 99 lie past the greys, and 104 and 199 past their dimmed
    // copies.
    for (std::int32_t k : {4, 99, 104, 199, 205, 255}) {
        EXPECT_EQ(shown(k), (Rgb{0, 0, 0})) << k;
    }
    EXPECT_EQ(shown(Border), (Rgb{130, 140, 190}));
    EXPECT_EQ(shown(Highlight), (Rgb{255, 255, 0}));
    EXPECT_EQ(shown(Text), (Rgb{255, 255, 255}));
    EXPECT_EQ(shown(MapFloor), (Rgb{55, 68, 74}));
    EXPECT_EQ(shown(MapWall), (Rgb{98, 119, 129}));

    // Scene indices 0 to 6 have the levels 10, 3, 10, 0, 3, 109, 0.
    const std::array<std::uint8_t, 7> expectedIndex = {0, 1, 0, 2, 1, 3, 2};
    for (std::int32_t p = 0; p < 7; ++p) {
        EXPECT_EQ(renderer->display.pdaBackdrop[p], expectedIndex[p]) << p;
    }
    // The last pixel shows that the remapping reaches the end of the buffer.
    EXPECT_EQ(renderer->display.pdaBackdrop[kScreenPixels - 1], expectedIndex[(kScreenPixels - 1) % 7]);
    EXPECT_EQ(renderer->display.frameBuffer, renderer->display.pdaBackdrop);
    EXPECT_TRUE(frontHolds(renderer->display.pdaBackdrop));
}

TEST_F(Effects, GamePaletteWithBlackBandMapsBlackToDarkGreen) {
    // Clears entries 0 to 31, three bytes each. Entry 0 then gives level 0 first, so black takes
    // place 0 in the list and pixels of index 0 stay 0.
    std::fill(renderer->display.paletteRgb.begin(), renderer->display.paletteRgb.begin() + 32 * 3, 0);
    std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), 0);
    renderer->captureScene(platform);
    renderer->enterPdaPalette(platform);
    EXPECT_EQ(shown(0), (Rgb{0, 50, 0}));
    EXPECT_EQ(renderer->display.pdaBackdrop[123], 0);
}

TEST_F(Effects, OneGreyLevelLeavesTheRestOfThePdaGreysBlack) {
    for (std::int32_t i = 0; i < kPaletteSize; ++i) {
        setGameColour(i, {i % 3 == 0 ? 21 : 0, i % 3 == 1 ? 21 : 0, i % 3 == 2 ? 21 : 0}); // all level 3
    }
    std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), 200);
    renderer->captureScene(platform);
    renderer->enterPdaPalette(platform);
    EXPECT_EQ(shown(0), (Rgb{3, 53, 3}));
    // Two thirds of (3, 53, 3), each rounded down: 106 / 3 gives 35 for green.
    EXPECT_EQ(shown(100), (Rgb{2, 35, 2}));
    for (std::int32_t k : {1, 50, 99, 101, 150, 199}) {
        EXPECT_EQ(shown(k), (Rgb{0, 0, 0})) << k;
    }
    EXPECT_EQ(renderer->display.pdaBackdrop[0], 0);
}

TEST_F(Effects, GreyLevelsPastTheHundredthGiveWayToTheDimmedCopy) {
    // Entry i has grey level i for i up to 109, so there are 110 levels.
    for (std::int32_t i = 0; i < kPaletteSize; ++i) {
        // The sum fills red, then green, then blue, each up to 255. Entry 109 needs 763, which is
        // 255 + 255 + 253, so dividing by 7 gives exactly 109.
        const std::int32_t sum = std::min(i, 109) * 7;
        setGameColour(i, {std::min(sum, 255), std::clamp(sum - 255, 0, 255), std::clamp(sum - 510, 0, 255)});
    }
    std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), 105);
    renderer->captureScene(platform);
    renderer->enterPdaPalette(platform);
    EXPECT_EQ(shown(99), (Rgb{99, 149, 99}));
    EXPECT_EQ(shown(105), (Rgb{3, 36, 3})); // entry 5 at two thirds, not level 105
    // The pixel keeps list place 105 although that entry now holds the dimmed colour of place 5.
    EXPECT_EQ(renderer->display.pdaBackdrop[0], 105);
}

TEST_F(Effects, ClosingFadeThenRestoreShowsTheSceneInGameColours) {
    fillScenePattern();
    renderer->captureScene(platform);
    const std::vector<std::uint8_t> scene = renderer->display.sceneCopy;
    renderer->enterPdaPalette(platform);
    std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), 9); // a PDA picture
    renderer->display.present(platform);
    renderer->display.flip(platform);
    // The steps run 255, 230 and so on down to 5 and never reach 0, so the exact game colours
    // checked below have to come from restorePalette.
    for (std::int32_t level = 255; level >= 0; level -= 25) {
        renderer->blendToPdaPalette(platform, level);
    }
    renderer->restorePalette(platform);
    EXPECT_TRUE(frontHolds(scene));
    EXPECT_EQ(shown(17), gameColour(17));
}

TEST_F(Effects, BrightnessScalesGreenAndBlueButNeverRed) {
    setGameColour(20, {200, 100, 51});
    setGameColour(21, {255, 255, 255});
    struct Case {
        float factor;
        std::int32_t entry;
        Rgb expected;
    };
    // Products are cut, not rounded: 51 * 0.5 gives 25 and 255 * 0.999 gives 254. The last case
    // follows factor 0, so scaling starts from the game palette each time; otherwise green and
    // blue would stay 0.
    const std::vector<Case> cases = {
        {1.0f, 20, {200, 100, 51}}, {1.0f, 21, {255, 255, 255}}, {0.5f, 20, {200, 50, 25}},
        {0.0f, 20, {200, 0, 0}},    {0.0f, 21, {255, 0, 0}},     {0.999f, 21, {255, 254, 254}},
    };
    for (const Case& c : cases) {
        renderer->setBrightness(platform, c.factor);
        EXPECT_EQ(shown(c.entry), c.expected) << "factor " << c.factor;
    }
}

TEST_F(Effects, BrightnessChangesOnlyThePalette) {
    showImages(4, 5);
    // A third value in frameBuffer, so that a present or flip made by setBrightness would show up
    // as 6 or as swapped sides.
    std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), 6);
    renderer->setBrightness(platform, 0.25f);
    EXPECT_EQ(platform.display().frontPixels()[100], 4);
    EXPECT_EQ(platform.display().backPixels()[100], 5);
}

} // namespace
} // namespace failsafe
