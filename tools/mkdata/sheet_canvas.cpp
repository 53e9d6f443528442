/*
 * Builds an RGB picture in memory and writes it out as a PNG, with fills and label texels alike
 * going through put, whose bounds test does the clipping.
 */
#include "mkdata/sheet_canvas.h"

#include "mkdata/asset_sources.h"
#include "png/png_writer.h"

#include <cstring>

namespace failsafe::mkdata {

SheetCanvas::SheetCanvas(std::int32_t sheetWidth, std::int32_t sheetHeight, const std::uint8_t* background)
    : width(sheetWidth), height(sheetHeight), rgb(static_cast<std::size_t>(sheetWidth * sheetHeight * 3)) {
    fillRect(0, 0, width, height, background);
}

void SheetCanvas::put(std::int32_t x, std::int32_t y, const std::uint8_t* colour) {
    if (x >= 0 && x < width && y >= 0 && y < height) {
        // Rows lie one after another at three bytes a pixel: on a sheet 10 wide, (2, 1) starts at
        // byte (10 + 2) * 3 = 36.
        std::memcpy(&rgb[static_cast<std::size_t>((y * width + x) * 3)], colour, 3);
    }
}

void SheetCanvas::fillRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                           const std::uint8_t* colour) {
    for (std::int32_t y = y0; y < y1; ++y) {
        for (std::int32_t x = x0; x < x1; ++x) {
            put(x, y, colour);
        }
    }
}

void SheetCanvas::drawLabel(const std::string& text, std::int32_t x0, std::int32_t y0,
                            const std::vector<std::uint8_t>& font, const std::uint8_t* colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::int32_t glyph = static_cast<unsigned char>(text[i]) - kFirstGlyphCode;
        if (glyph < 0 || glyph >= kGlyphCount) {
            // A byte without a glyph still uses up its cell, since the position below comes from
            // i, so a gap is left.
            continue;
        }
        for (std::int32_t y = 0; y < kGlyphSize * kLabelScale; ++y) {
            for (std::int32_t x = 0; x < kGlyphSize * kLabelScale; ++x) {
                // Dividing by the scale of 2 turns each font texel into a 2 x 2 block: x of 6 and
                // 7 both read texel column 3.
                const std::int32_t texel = glyphRowStart(glyph, y / kLabelScale) + x / kLabelScale;
                if (font[static_cast<std::size_t>(texel)] == kFontInk) {
                    put(x0 + static_cast<std::int32_t>(i) * kGlyphSize * kLabelScale + x, y0 + y, colour);
                }
            }
        }
    }
}

bool SheetCanvas::save(const std::string& path) const {
    return writePngRgb(path, rgb.data(), width, height);
}

} // namespace failsafe::mkdata
