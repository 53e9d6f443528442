#pragma once

#include <array>
#include <cstdint>

namespace failsafe {

// The game palette as red, green, blue bytes per entry: the palette file's last 32
// colours at entries 224 to 255, and below them seven darker bands of the same 32,
// band b at b/8 of them (0/8 to 6/8; there is no band at 7/8).
inline constexpr std::int32_t kBaseColourCount = 32;
inline constexpr std::int32_t kFirstBaseColour = 224;
using PaletteRgb = std::array<std::uint8_t, 256 * 3>;

// Entries 0 to 223 from the base colours already at 224 to 255.
inline void fillDarkerBands(PaletteRgb& rgb) {
    for (std::int32_t i = 0; i < kFirstBaseColour; ++i) {
        const std::int32_t band = i / kBaseColourCount;
        const std::int32_t base = kFirstBaseColour + i % kBaseColourCount;
        for (std::int32_t component = 0; component < 3; ++component) {
            rgb[i * 3 + component] = static_cast<std::uint8_t>(rgb[base * 3 + component] * band / 8);
        }
    }
}

} // namespace failsafe
