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

void FlipChain::captureRgb(std::uint8_t* rgb) const {
    const std::uint8_t* image = frontPixels();
    for (std::int32_t y = 0; y < kScreenHeight; ++y) {
        for (std::int32_t x = 0; x < kScreenWidth; ++x) {
            const PaletteEntry& colour = entries[image[y * rowPitch + x]];
            std::uint8_t* out = rgb + (y * kScreenWidth + x) * 3;
            out[0] = colour.red;
            out[1] = colour.green;
            out[2] = colour.blue;
        }
    }
}

void FlipChain::convertToArgb(std::uint32_t* argb) const {
    std::array<std::uint32_t, kPaletteSize> words{};
    for (std::int32_t i = 0; i < kPaletteSize; ++i) {
        words[i] = 0xFF000000u | (std::uint32_t{entries[i].red} << 16) |
                   (std::uint32_t{entries[i].green} << 8) | entries[i].blue;
    }
    const std::uint8_t* image = frontPixels();
    for (std::int32_t y = 0; y < kScreenHeight; ++y) {
        for (std::int32_t x = 0; x < kScreenWidth; ++x) {
            argb[y * kScreenWidth + x] = words[image[y * rowPitch + x]];
        }
    }
}

} // namespace failsafe
