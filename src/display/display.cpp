/*
 * Sizes the in-memory pictures, opens and closes the platform's display, and copies the frame
 * buffer to the back buffer. Presenting only fills the back buffer; a separate flip follows to
 * show it. The open flag ties opening to closing, so a release without an open does nothing.
 */
#include "display/display.h"

#include "platform/data_folder.h"
#include "platform/render_pool.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace failsafe {

void Display::setShape(const RenderShape& newShape) {
    drawnShape.scale = std::clamp(newShape.scale, 1, kMaxRenderScale);
    drawnShape.baseWidth = std::clamp(newShape.baseWidth, kScreenWidth, kMaxBaseWidth);
    // Taken from the clamped values, so the buffers, the stored width and height and the size
    // given to openDisplay agree.
    const PictureSize size = drawnShape.size();
    pictureWidth = size.width;
    pictureHeight = size.height;
    for (std::vector<std::uint8_t>* picture : {&frameBuffer, &sceneCopy, &pdaBackdrop}) {
        picture->assign(static_cast<std::size_t>(size.pixels()), 0);
    }
}

bool Display::initDisplay(Platform& screen, const DataFolder& data) {
    if (!screen.openDisplay(drawnShape.size())) {
        return false;
    }
    // Set before the palette is read, because releaseDisplay returns early without it and a failed
    // load would leave the display open.
    open = true;
    screen.showCursor(false);
    if (!loadPalette(data)) {
        releaseDisplay(screen);
        return false;
    }
    setGamePalette(screen);
    buildShadeTable();
    return true;
}

void Display::releaseDisplay(Platform& screen) {
    if (!open) {
        return;
    }
    screen.closeDisplay();
    screen.showCursor(true);
    open = false;
}

void Display::present(Platform& screen) const {
    const LockedSurface surface = screen.lockBackBuffer();
    const auto copyRows = [this, &surface](std::int32_t firstRow, std::int32_t endRow) {
        for (std::int32_t y = firstRow; y < endRow; ++y) {
            // Copied row by row since the surface's pitch may differ from the picture's width.
            std::memcpy(surface.pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch,
                        &frameBuffer[static_cast<std::size_t>(y) * pictureWidth],
                        static_cast<std::size_t>(pictureWidth));
        }
    };
    if (pool == nullptr || pool->bands() == 1) {
        copyRows(0, pictureHeight);
    } else {
        // In the bands of rows the window's present turns into colour, on the same
        // threads, so that each band's rows are already in the cache that reads them.
        const std::int32_t bands = pool->bands();
        auto band = [this, bands, &copyRows](std::int32_t b) {
            // Each band ends where the next begins, so no row is missed or copied twice: 240 rows
            // in 7 bands start 0 to 34, 34 to 68, and the last ends at 240.
            copyRows(pictureHeight * b / bands, pictureHeight * (b + 1) / bands);
        };
        pool->run(band);
    }
    screen.unlockBackBuffer();
}

void Display::flip(Platform& screen) const {
    screen.flip();
}

} // namespace failsafe
