#include "display/display.h"

#include "platform/data_folder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace failsafe {

void Display::setShape(const RenderShape& newShape) {
    drawnShape.scale = std::clamp(newShape.scale, 1, kMaxRenderScale);
    drawnShape.baseWidth = std::clamp(newShape.baseWidth, kScreenWidth, kMaxBaseWidth);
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
    for (std::int32_t y = 0; y < pictureHeight; ++y) {
        std::memcpy(surface.pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch,
                    &frameBuffer[static_cast<std::size_t>(y) * pictureWidth],
                    static_cast<std::size_t>(pictureWidth));
    }
    screen.unlockBackBuffer();
}

void Display::flip(Platform& screen) const {
    screen.flip();
}

} // namespace failsafe
