/*
 * Draws the PDA's boxes, panels and text into the picture's frame buffer. Callers give positions
 * in PDA pixels, and placement says how these become blocks of picture pixels. Rectangles are
 * half-open and cut to the frame once, before their loops, while text is cut pixel by pixel.
 * Panels are built from the two rectangle methods, and drawText reads the glyphs that loadFont
 * unpacked, so loading comes first.
 */
#include "pda/font_layout.h"
#include "pda/pda_screen.h"
#include "platform/data_folder.h"

#include <algorithm>
#include <cstring>

namespace failsafe {

namespace {

constexpr std::int32_t kPanelBorder = 2;

struct ClippedRect {
    std::int32_t x0;
    std::int32_t y0;
    std::int32_t x1;
    std::int32_t y1;

    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
};

// A rectangle wholly outside the frame comes back with its ends equal or crossed, which isEmpty
// catches.
ClippedRect clipToFrame(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    return {std::max(x0, 0), std::max(y0, 0), std::min(x1, kScreenWidth), std::min(y1, kScreenHeight)};
}

} // namespace

// Reads into a local image first, so a failed read leaves the current glyphs as they were.
bool PdaScreen::loadFont(const DataFolder& data, const char* name) {
    std::array<std::uint8_t, kFontBytes> image{};
    if (!data.readExactly(name, image.data(), image.size())) {
        return false;
    }
    for (std::int32_t glyph = 0; glyph < kGlyphCount; ++glyph) {
        for (std::int32_t row = 0; row < kGlyphSize; ++row) {
            // Gathers a glyph's rows, 256 bytes apart in the image, into one run of 64 bytes. For
            // 'A', glyph 33, row 2 moves from byte 2568 to byte 2128.
            std::memcpy(&fontGlyphs[(glyph * kGlyphSize + row) * kGlyphSize],
                        &image[glyphRowStart(glyph, row)], kGlyphSize);
        }
    }
    return true;
}

PdaScreen::Placement PdaScreen::placement() const {
    const std::int32_t scale = picture.shape().scale;
    // Spare width is split between the two sides; rows have no such offset and start at the
    // picture's top.
    return Placement{scale, (picture.width() - kScreenWidth * scale) / 2, picture.width()};
}

void PdaScreen::copyRect(std::uint8_t* dst, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                         std::int32_t y1, const std::uint8_t* src, std::uint8_t offset) {
    const ClippedRect rect = clipToFrame(x0, y0, x1, y1);
    if (rect.isEmpty()) {
        return;
    }
    const Placement at = placement();
    const std::int32_t first = rect.x0 * at.scale;
    const std::int32_t end = rect.x1 * at.scale;
    for (std::int32_t y = rect.y0 * at.scale; y < rect.y1 * at.scale; ++y) {
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * at.stride + at.left;
        std::uint8_t* const out = dst + row;
        const std::uint8_t* const in = src + row;
        for (std::int32_t x = first; x < end; ++x) {
            // The sum wraps at 256, and an offset of 0 makes a plain copy.
            out[x] = static_cast<std::uint8_t>(in[x] + offset);
        }
    }
}

void PdaScreen::fillRect(std::uint8_t* dst, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                         std::int32_t y1, std::uint8_t colour) {
    const ClippedRect rect = clipToFrame(x0, y0, x1, y1);
    if (rect.isEmpty()) {
        return;
    }
    const Placement at = placement();
    for (std::int32_t y = rect.y0 * at.scale; y < rect.y1 * at.scale; ++y) {
        std::uint8_t* const row = dst + static_cast<std::ptrdiff_t>(y) * at.stride + at.left;
        std::fill(row + rect.x0 * at.scale, row + rect.x1 * at.scale, colour);
    }
}

void PdaScreen::drawPanel(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    std::uint8_t* dst = picture.frameBuffer.data();
    // The borders are drawn as computed even when they overlap on a narrow panel.
    fillRect(dst, x0, y0, x1, y0 + kPanelBorder, Border);
    // The sides start below the top border and the bottom one fits between them. With x from 10 to
    // 212, the inside runs from 12 to 210.
    fillRect(dst, x0, y0 + kPanelBorder, x0 + kPanelBorder, y1, Border);
    fillRect(dst, x0 + kPanelBorder, y1 - kPanelBorder, x1 - kPanelBorder, y1, Border);
    fillRect(dst, x1 - kPanelBorder, y0 + kPanelBorder, x1, y1, Border);
    // Taken from the backdrop, not the frame, so drawing a panel again does not dim it twice.
    copyRect(dst, x0 + kPanelBorder, y0 + kPanelBorder, x1 - kPanelBorder, y1 - kPanelBorder,
             picture.pdaBackdrop.data(), kPdaDimmedOffset); // the insides dimmed
}

void PdaScreen::drawText(std::int32_t x, std::int32_t y, const char* text, std::uint8_t colour) {
    // Every pixel is cut to the frame: a caller's text can never write outside it.
    // 64-bit cell positions keep a long text far off screen from overflowing.
    const Placement at = placement();
    std::uint8_t* const origin = picture.frameBuffer.data() + at.left;
    const auto plot = [&at, origin, colour](std::int64_t px, std::int64_t py) {
        // At scale 2, pixel (3, 5) covers columns 6 and 7 after the left margin, in rows 10 and
        // 11.
        std::uint8_t* const corner = origin + (py * at.stride + px) * at.scale;
        if (at.scale == 1) {
            *corner = colour;
            return;
        }
        for (std::int32_t dy = 0; dy < at.scale; ++dy) {
            std::fill(corner + dy * at.stride, corner + dy * at.stride + at.scale, colour);
        }
    };
    std::int64_t cellX = x;
    for (const char* c = text; *c != '\0' && cellX < kScreenWidth; ++c, cellX += kGlyphSize) {
        const std::int32_t glyph = static_cast<std::uint8_t>(*c) - kFirstGlyphCode;
        // Codes outside 32 to 127 and cells wholly left of the frame draw nothing but still take
        // up their cell. At cellX -7 the last column lands on pixel 0, so that cell is kept.
        if (glyph < 0 || glyph >= kGlyphCount || cellX <= -kGlyphSize) {
            continue;
        }
        const std::uint8_t* glyphRows = &fontGlyphs[glyph * kGlyphSize * kGlyphSize];
        for (std::int32_t r = 0; r < kGlyphSize; ++r) {
            const std::int64_t py = static_cast<std::int64_t>(y) + r;
            if (py < 0 || py >= kScreenHeight) {
                continue;
            }
            for (std::int32_t col = 0; col < kGlyphSize; ++col) {
                const std::int64_t px = cellX + col;
                // Background bytes are skipped, so what was drawn before shows between the
                // strokes.
                if (glyphRows[r * kGlyphSize + col] == kFontInk && px >= 0 && px < kScreenWidth) {
                    plot(px, py);
                }
            }
        }
    }
}

} // namespace failsafe
