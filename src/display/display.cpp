#include "display/display.h"

#include "platform/data_folder.h"

#include <cstring>

namespace failsafe {

bool Display::initDisplay(Platform& screen, const DataFolder& data) {
    if (!screen.openDisplay()) {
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
    for (std::int32_t y = 0; y < kScreenHeight; ++y) {
        std::memcpy(surface.pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch,
                    &frameBuffer[y * kScreenWidth], kScreenWidth);
    }
    screen.unlockBackBuffer();
}

void Display::flip(Platform& screen) const {
    screen.flip();
}

} // namespace failsafe
