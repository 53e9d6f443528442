#include "platform/flip_chain.h"

#include "platform/render_pool.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace failsafe {

FlipChain::FlipChain(std::int32_t pitch)
    : minimumPitch(pitch < kScreenWidth ? kScreenWidth : pitch), rowPitch(minimumPitch),
      images{std::vector<std::uint8_t>(static_cast<std::size_t>(rowPitch) * kScreenHeight, 0),
             std::vector<std::uint8_t>(static_cast<std::size_t>(rowPitch) * kScreenHeight, 0)} {}

void FlipChain::resize(const PictureSize& size) {
    picture = size;
    rowPitch = minimumPitch < size.width ? size.width : minimumPitch;
    for (std::vector<std::uint8_t>& image : images) {
        image.assign(static_cast<std::size_t>(rowPitch) * size.height, 0);
    }
}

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
    const std::int32_t width = picture.width;
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            write(y * width + x, entries[image[y * rowPitch + x]]);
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

namespace {

// Byte k of eight indices read as one 64-bit word is index k on a little-endian
// machine, index 7 - k on a big-endian one.
constexpr std::int32_t indexShift(std::int32_t k) {
    return std::endian::native == std::endian::little ? k : 7 - k;
}

} // namespace

void FlipChain::convertToArgb(std::uint32_t* argb, std::int32_t rowWords, RenderPool* pool) const {
    if (pool == nullptr || pool->bands() == 1) {
        convertRowsToArgb(argb, rowWords, 0, picture.height);
        return;
    }
    const std::int32_t rows = picture.height;
    const std::int32_t bands = pool->bands();
    auto band = [this, argb, rowWords, rows, bands](std::int32_t b) {
        convertRowsToArgb(argb, rowWords, rows * b / bands, rows * (b + 1) / bands);
    };
    pool->run(band);
}

// Runs once a frame in the window's present: the palette becomes 32-bit words first,
// so that each pixel costs one look-up, and the indices are read eight at a time.
void FlipChain::convertRowsToArgb(std::uint32_t* argb, std::int32_t rowWords, std::int32_t firstRow,
                                  std::int32_t endRow) const {
    std::array<std::uint32_t, kPaletteSize> words{};
    for (std::int32_t i = 0; i < kPaletteSize; ++i) {
        words[i] = 0xFF000000u | (std::uint32_t{entries[i].red} << 16) |
                   (std::uint32_t{entries[i].green} << 8) | entries[i].blue;
    }
    const std::uint8_t* const image = frontPixels();
    const std::int32_t pitch = rowPitch;
    const std::int32_t width = picture.width;
    const std::ptrdiff_t outPitch = rowWords > width ? rowWords : width;
    // A widescreen picture's width need not be a multiple of 8: its last few
    // pixels of a row go one at a time.
    const std::int32_t wholeEights = width - width % 8;
    for (std::int32_t y = std::max(firstRow, 0); y < std::min(endRow, picture.height); ++y) {
        const std::uint8_t* const row = image + static_cast<std::ptrdiff_t>(y) * pitch;
        std::uint32_t* const out = argb + y * outPitch;
        std::int32_t x = 0;
        for (; x < wholeEights; x += 8) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, row + x, sizeof eight);
            for (std::int32_t k = 0; k < 8; ++k) {
                out[x + k] = words[(eight >> (8 * indexShift(k))) & 0xFF];
            }
        }
        for (; x < width; ++x) {
            out[x] = words[row[x]];
        }
    }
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
