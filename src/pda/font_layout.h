#pragma once

#include <cstdint>

namespace failsafe {

// The font file: a 256 x 24 image of palette bytes holding the 96 glyphs of the
// characters 32 to 127, each 8 x 8, 32 to a band of 8 rows, left to right. Ink is
// 255; any other byte is background.
inline constexpr std::int32_t kFontWidth = 256;
inline constexpr std::int32_t kFontHeight = 24;
inline constexpr std::int32_t kFontBytes = kFontWidth * kFontHeight;
inline constexpr std::int32_t kGlyphSize = 8;
inline constexpr std::int32_t kGlyphsPerBand = 32;
inline constexpr std::int32_t kGlyphCount = 96;
inline constexpr std::int32_t kFirstGlyphCode = 32;
inline constexpr std::uint8_t kFontInk = 255;

// Where row `row` of glyph `glyph` starts in the font image.
constexpr std::int32_t glyphRowStart(std::int32_t glyph, std::int32_t row) {
    return ((glyph / kGlyphsPerBand) * kGlyphSize + row) * kFontWidth + (glyph % kGlyphsPerBand) * kGlyphSize;
}

} // namespace failsafe
