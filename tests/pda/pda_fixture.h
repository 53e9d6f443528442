#pragma once

#include "headless/headless_platform.h"
#include "render/renderer.h"
#include "world/world.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace failsafe::test {

inline constexpr std::uint8_t kUntouched = 250; // never drawn by the PDA

// Fonts that make what was drawn readable from the pixels.
inline void useSolidFont(Renderer& renderer, bool inkedSpace) {
    renderer.pda.fontGlyphs.fill(255);
    if (!inkedSpace) {
        std::fill(renderer.pda.fontGlyphs.begin(), renderer.pda.fontGlyphs.begin() + 64, 0);
    }
}

// Glyph g inks the columns of its top row that spell g + 1 in binary, so every
// character, the blank included, reads back from its cell.
inline void useCodedFont(Renderer& renderer) {
    renderer.pda.fontGlyphs.fill(0);
    for (std::int32_t glyph = 0; glyph < 96; ++glyph) {
        for (std::int32_t bit = 0; bit < 7; ++bit) {
            if (((glyph + 1) >> bit) & 1) {
                renderer.pda.fontGlyphs[glyph * 64 + bit] = 255;
            }
        }
    }
}

// A Renderer drawing into a headless display, over a backdrop whose indices differ
// from place to place and all lie below 100.
class PdaFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform.openDisplay(PictureSize{}));
        renderer->view.world = world.get();
        renderer->pda.world = world.get();
        for (std::int32_t p = 0; p < kScreenPixels; ++p) {
            renderer->display.pdaBackdrop[p] = static_cast<std::uint8_t>(p % 97);
        }
        std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), kUntouched);
    }

    std::uint8_t pixel(std::int32_t x, std::int32_t y) const {
        return renderer->display.frameBuffer[y * kScreenWidth + x];
    }
    std::uint8_t backdrop(std::int32_t x, std::int32_t y) const {
        return renderer->display.pdaBackdrop[y * kScreenWidth + x];
    }
    bool isUndimmed(std::int32_t x, std::int32_t y) const { return pixel(x, y) == backdrop(x, y); }
    bool isDimmed(std::int32_t x, std::int32_t y) const { return pixel(x, y) == backdrop(x, y) + 100; }

    // Reads back one line drawn with the coded font: characters up to the first
    // empty cell.
    std::string readLine(std::int32_t x, std::int32_t y) const {
        std::string line;
        for (std::int32_t cell = x; cell + 8 <= kScreenWidth; cell += 8) {
            std::int32_t code = 0;
            for (std::int32_t bit = 0; bit < 7; ++bit) {
                if (pixel(cell + bit, y) == Text) {
                    code |= 1 << bit;
                }
            }
            if (code == 0) {
                break;
            }
            line += static_cast<char>(code - 1 + 32);
        }
        return line;
    }

    HeadlessPlatform platform;
    std::unique_ptr<World> world = std::make_unique<World>();
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
};

} // namespace failsafe::test
