#include "platform/flip_chain.h"

namespace failsafe {

FlipChain::FlipChain(std::int32_t pitch)
    : rowPitch(pitch < kScreenWidth ? kScreenWidth : pitch),
      images{std::vector<std::uint8_t>(static_cast<std::size_t>(rowPitch) * kScreenHeight, 0),
             std::vector<std::uint8_t>(static_cast<std::size_t>(rowPitch) * kScreenHeight, 0)} {}

LockedSurface FlipChain::lockBack() {
    return LockedSurface{images[1 - front].data(), rowPitch};
}

void FlipChain::flip() {
    front = 1 - front;
}

void FlipChain::setPalette(const PaletteEntry* newEntries) {
    for (std::int32_t i = 0; i < kPaletteSize; ++i) {
        entries[i] = newEntries[i];
    }
}

template <typename Write> void FlipChain::forEachShownPixel(Write write) const {
    const std::uint8_t* image = frontPixels();
    for (std::int32_t y = 0; y < kScreenHeight; ++y) {
        for (std::int32_t x = 0; x < kScreenWidth; ++x) {
            write(y * kScreenWidth + x, entries[image[y * rowPitch + x]]);
        }
    }
}

void FlipChain::captureRgb(std::uint8_t* rgb) const {
    forEachShownPixel([rgb](std::int32_t n, const PaletteEntry& colour) {
        std::uint8_t* out = rgb + n * 3;
        out[0] = colour.red;
        out[1] = colour.green;
        out[2] = colour.blue;
    });
}

void FlipChain::convertToArgb(std::uint32_t* argb) const {
    forEachShownPixel([argb](std::int32_t n, const PaletteEntry& colour) {
        argb[n] = 0xFF000000u | (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) |
                  colour.blue;
    });
}

void FlipChain::convertToRgba(std::uint8_t* rgba) const {
    forEachShownPixel([rgba](std::int32_t n, const PaletteEntry& colour) {
        std::uint8_t* out = rgba + n * 4;
        out[0] = colour.red;
        out[1] = colour.green;
        out[2] = colour.blue;
        out[3] = 0xFF;
    });
}

} // namespace failsafe
