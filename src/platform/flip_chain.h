#pragma once

#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <vector>

namespace failsafe {

class RenderPool;

// An 8-bit flipping display in memory: a visible and a hidden image of palette
// indices and the palette in force. Both backends keep one, so that the player sees
// the game's picture as an 8-bit display shows it: a flip swaps the images, and a
// palette change recolours the visible image at once, without a flip; the fades and
// the PDA's entry rely on that.
class FlipChain {
public:
    explicit FlipChain(std::int32_t pitch = kScreenWidth);

    // Holds pictures of the given size from now on, both images cleared; rows keep at
    // least the pitch the chain was made with.
    void resize(const PictureSize& size);

    LockedSurface lockBack();
    void flip();
    void setPalette(const PaletteEntry* entries);

    const std::uint8_t* frontPixels() const { return images[front].data(); }
    const std::uint8_t* backPixels() const { return images[1 - front].data(); }
    std::int32_t pitch() const { return rowPitch; }
    const PictureSize& size() const { return picture; }
    const std::array<PaletteEntry, kPaletteSize>& palette() const { return entries; }

    // The visible picture through the palette in force, width x height RGB bytes.
    void captureRgb(std::uint8_t* rgb) const;
    // The same, as 0xAARRGGBB words for a 32-bit texture whose rows start
    // rowWords words apart (0: rows of the picture's width, back to back), the rows
    // shared by the pool's threads where one is given.
    void convertToArgb(std::uint32_t* argb, std::int32_t rowWords = 0, RenderPool* pool = nullptr) const;
    // Rows firstRow to endRow - 1 only, for threads that share the picture's rows.
    void convertRowsToArgb(std::uint32_t* argb, std::int32_t rowWords, std::int32_t firstRow,
                           std::int32_t endRow) const;
    // The same, as red, green, blue, 255 bytes for a browser's canvas.
    void convertToRgba(std::uint8_t* rgba) const;

private:
    // Calls write(n, entry) for the n-th visible pixel in reading order, with the
    // palette entry it shows.
    template <typename Write> void forEachShownPixel(Write write) const;

    std::int32_t minimumPitch;
    std::int32_t rowPitch;
    PictureSize picture{};
    std::array<std::vector<std::uint8_t>, 2> images;
    std::int32_t front = 0;
    std::array<PaletteEntry, kPaletteSize> entries{};
};

} // namespace failsafe
