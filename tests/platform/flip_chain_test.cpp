/*
 * Draws palette indices into the hidden one of two screen images, flips it into view and checks
 * the colours that come out. A test writes through the surface from lockBack, calls flip, sets a
 * palette where colours matter, then reads the picture as RGB bytes, ARGB words or RGBA bytes.
 * Source rows are addressed by the surface's pitch, while the outputs are packed at the screen
 * width unless a pitch is given. The ramp palette makes red equal the index, so a colour tells
 * which pixel was read.
 */
#include "platform/flip_chain.h"
#include "platform/render_pool.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace failsafe {
namespace {

// Index i becomes red i, green 255 - i and the given blue: index 40 with blue 10 reads as 40, 215,
// 10. Red and green identify the index, and blue tells which palette was in force.
std::array<PaletteEntry, kPaletteSize> rampPalette(std::uint8_t blue) {
    std::array<PaletteEntry, kPaletteSize> entries{};
    for (std::int32_t i = 0; i < kPaletteSize; ++i) {
        entries[i] = PaletteEntry{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), blue, 0};
    }
    return entries;
}

// Writes the screen's width of each row and steps rows by the pitch, so padding bytes stay
// untouched. It locks the surface afresh on each call because a flip changes which image is
// hidden.
void fillBack(FlipChain& chain, std::uint8_t index) {
    const LockedSurface surface = chain.lockBack();
    for (std::int32_t y = 0; y < kScreenHeight; ++y) {
        for (std::int32_t x = 0; x < kScreenWidth; ++x) {
            surface.pixels[y * surface.pitch + x] = index;
        }
    }
}

std::vector<std::uint8_t> capture(const FlipChain& chain) {
    // Three bytes a pixel and no padding between rows, whatever pitch the chain itself uses.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3);
    chain.captureRgb(rgb.data());
    return rgb;
}

TEST(FlipChain, FlipShowsTheHiddenImageAndHidesTheFrameBeforeLast) {
    FlipChain chain;
    fillBack(chain, 7);
    EXPECT_EQ(chain.frontPixels()[0], 0) << "drawing into the hidden image shows nothing before a flip";
    chain.flip();
    EXPECT_EQ(chain.frontPixels()[0], 7);
    EXPECT_EQ(chain.backPixels()[0], 0);
    EXPECT_EQ(chain.lockBack().pixels, chain.backPixels());

    // The image drawn now is the one that was visible at the start. Finding 7 hidden afterwards,
    // not 9, shows that the two images trade places and the front is not a copy of the back.
    fillBack(chain, 9);
    chain.flip();
    EXPECT_EQ(chain.frontPixels()[0], 9);
    EXPECT_EQ(chain.backPixels()[0], 7) << "after a flip the hidden image holds the frame before last";
}

TEST(FlipChain, PaletteChangeRecoloursTheVisibleImageWithoutAFlip) {
    FlipChain chain;
    fillBack(chain, 40);
    chain.flip();
    chain.setPalette(rampPalette(10).data());
    const std::vector<std::uint8_t> before = capture(chain);
    EXPECT_EQ(before[0], 40);
    EXPECT_EQ(before[1], 215);
    EXPECT_EQ(before[2], 10);

    // There is no flip between the two captures, so the blue going from 10 to 99 can only come
    // from the palette.
    chain.setPalette(rampPalette(99).data());
    const std::vector<std::uint8_t> after = capture(chain);
    EXPECT_EQ(after[2], 99);
    EXPECT_EQ(chain.frontPixels()[0], 40) << "the image itself stays as it was";
}

TEST(FlipChain, CaptureAndTextureConversionGoThroughThePaletteInForce) {
    FlipChain chain;
    const LockedSurface surface = chain.lockBack();
    surface.pixels[0] = 3;                                     // top-left
    surface.pixels[kScreenWidth - 1] = 200;                    // top-right
    // The same corner is found by the pitch here and by the screen width in the converted pictures
    // below, because those have packed rows.
    surface.pixels[(kScreenHeight - 1) * surface.pitch] = 255; // bottom-left
    chain.flip();
    chain.setPalette(rampPalette(1).data());

    const std::vector<std::uint8_t> rgb = capture(chain);
    const std::size_t topRight = (kScreenWidth - 1) * 3;
    const std::size_t bottomLeft = static_cast<std::size_t>(kScreenHeight - 1) * kScreenWidth * 3;
    EXPECT_EQ((std::array<std::uint8_t, 3>{rgb[0], rgb[1], rgb[2]}),
              (std::array<std::uint8_t, 3>{3, 252, 1}));
    EXPECT_EQ((std::array<std::uint8_t, 3>{rgb[topRight], rgb[topRight + 1], rgb[topRight + 2]}),
              (std::array<std::uint8_t, 3>{200, 55, 1}));
    EXPECT_EQ((std::array<std::uint8_t, 3>{rgb[bottomLeft], rgb[bottomLeft + 1], rgb[bottomLeft + 2]}),
              (std::array<std::uint8_t, 3>{255, 0, 1}));

    std::vector<std::uint32_t> argb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    chain.convertToArgb(argb.data());
    // ARGB is compared as whole words: alpha FF on top, then 3, 252, 1 as 03, FC, 01. In the next
    // corner 200 and 55 are C8 and 37.
    EXPECT_EQ(argb[0], 0xFF03FC01u);
    EXPECT_EQ(argb[kScreenWidth - 1], 0xFFC83701u);
    EXPECT_EQ(argb[static_cast<std::size_t>(kScreenHeight - 1) * kScreenWidth], 0xFFFF0001u);

    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 4);
    // RGBA is compared byte by byte in memory order, red first and alpha last, so the machine's
    // byte order does not enter into it.
    chain.convertToRgba(rgba.data());
    const std::size_t rgbaTopRight = (kScreenWidth - 1) * 4;
    const std::size_t rgbaBottomLeft = static_cast<std::size_t>(kScreenHeight - 1) * kScreenWidth * 4;
    EXPECT_EQ((std::array<std::uint8_t, 4>{rgba[0], rgba[1], rgba[2], rgba[3]}),
              (std::array<std::uint8_t, 4>{3, 252, 1, 255}));
    EXPECT_EQ((std::array<std::uint8_t, 4>{rgba[rgbaTopRight], rgba[rgbaTopRight + 1], rgba[rgbaTopRight + 2],
                                           rgba[rgbaTopRight + 3]}),
              (std::array<std::uint8_t, 4>{200, 55, 1, 255}));
    EXPECT_EQ((std::array<std::uint8_t, 4>{rgba[rgbaBottomLeft], rgba[rgbaBottomLeft + 1],
                                           rgba[rgbaBottomLeft + 2], rgba[rgbaBottomLeft + 3]}),
              (std::array<std::uint8_t, 4>{255, 0, 1, 255}));
}

TEST(FlipChain, RowsWiderThanTheScreenKeepTheirPaddingAndDoNotShowIt) {
    constexpr std::int32_t kPitch = 328;
    constexpr std::uint8_t kPadding = 77;
    FlipChain chain(kPitch);
    EXPECT_EQ(chain.pitch(), kPitch);
    // Two rounds give both images the pattern, since each flip brings the other one round to be
    // drawn.
    for (std::int32_t side = 0; side < 2; ++side) {
        const LockedSurface surface = chain.lockBack();
        ASSERT_EQ(surface.pitch, kPitch);
        for (std::int32_t y = 0; y < kScreenHeight; ++y) {
            for (std::int32_t x = 0; x < kPitch; ++x) {
                surface.pixels[y * kPitch + x] = x < kScreenWidth ? static_cast<std::uint8_t>(y) : kPadding;
            }
        }
        chain.flip();
    }
    chain.setPalette(rampPalette(0).data());

    const std::vector<std::uint8_t> rgb = capture(chain);
    for (std::int32_t y = 0; y < kScreenHeight; ++y) {
        // Red equals the index and the index is the row number, so the last visible pixel of row y
        // must read y. Stepping rows by the screen width would land in an earlier row or in the
        // padding. The index is one byte, so this comparison needs a screen of at most 256 rows.
        ASSERT_EQ(rgb[(static_cast<std::size_t>(y) * kScreenWidth + kScreenWidth - 1) * 3], y)
            << "row " << y << " starts at y times the pitch";
    }
    for (const std::uint8_t* image : {chain.frontPixels(), chain.backPixels()}) {
        for (std::int32_t y = 0; y < kScreenHeight; ++y) {
            for (std::int32_t x = kScreenWidth; x < kPitch; ++x) {
                ASSERT_EQ(image[y * kPitch + x], kPadding) << "padding byte " << x << " of row " << y;
            }
        }
    }
}

TEST(FlipChain, TextureConversionAgreesWithTheCaptureOnEveryPixel) {
    // Every index in every position of the eight the conversion reads at once, on
    // rows wider than the screen.
    FlipChain chain(328);
    const LockedSurface surface = chain.lockBack();
    for (std::int32_t y = 0; y < kScreenHeight; ++y) {
        for (std::int32_t x = 0; x < surface.pitch; ++x) {
            // The cast wraps at 256: x 40 on row 1 gives 280 + 13 = 293, stored as 37. The factor
            // 7 is odd, so 256 neighbouring pixels would go through every index once, and 13
            // shifts the pattern from row to row.
            surface.pixels[y * surface.pitch + x] = static_cast<std::uint8_t>(x * 7 + y * 13);
        }
    }
    chain.flip();
    chain.setPalette(rampPalette(5).data());

    const std::vector<std::uint8_t> rgb = capture(chain);
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    chain.convertToArgb(argb.data());
    // A texture lent with rows wider than the picture, as a renderer may: the rows
    // land at its pitch and the padding is left alone.
    constexpr std::int32_t kLentPitch = kScreenWidth + 24;
    std::vector<std::uint32_t> lent(static_cast<std::size_t>(kLentPitch) * kScreenHeight, 0x12345678u);
    chain.convertToArgb(lent.data(), kLentPitch);
    // And in bands of rows, as threads share it: uneven bands, one of them empty.
    std::vector<std::uint32_t> banded(argb.size(), 0);
    // Each band runs from first up to but not including end, so 7 to 7 converts nothing. The last
    // band ends far below the screen and must stop at its last row, or it would write past the
    // buffer.
    for (const auto& [first, end] :
         {std::pair{0, 7}, std::pair{7, 7}, std::pair{7, 150}, std::pair{150, 999}}) {
        chain.convertRowsToArgb(banded.data(), 0, first, end);
    }
    EXPECT_EQ(banded, argb);
    std::vector<std::uint32_t> pooled(argb.size(), 0);
    RenderPool pool(3);
    // A pitch of 0 means packed rows, and sharing the work through a pool must not change a single
    // pixel.
    chain.convertToArgb(pooled.data(), 0, &pool);
    EXPECT_EQ(pooled, argb);
    for (std::size_t n = 0; n < argb.size(); ++n) {
        const std::uint32_t expected = 0xFF000000u | (std::uint32_t{rgb[n * 3]} << 16) |
                                       (std::uint32_t{rgb[n * 3 + 1]} << 8) | rgb[n * 3 + 2];
        ASSERT_EQ(argb[n], expected) << "pixel " << n % kScreenWidth << ", " << n / kScreenWidth;
        const std::size_t x = n % kScreenWidth;
        const std::size_t y = n / kScreenWidth;
        ASSERT_EQ(lent[y * kLentPitch + x], expected) << "lent pixel " << x << ", " << y;
    }
    for (std::size_t y = 0; y < kScreenHeight; ++y) {
        for (std::size_t x = kScreenWidth; x < kLentPitch; ++x) {
            ASSERT_EQ(lent[y * kLentPitch + x], 0x12345678u) << "padding " << x << ", " << y;
        }
    }
}

TEST(FlipChain, PitchBelowTheScreenWidthBecomesTheScreenWidth) {
    EXPECT_EQ(FlipChain(100).pitch(), kScreenWidth);
}

} // namespace
} // namespace failsafe
