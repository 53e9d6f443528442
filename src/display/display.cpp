/*
 * Opens and closes the platform's display and copies the picture in frameBuffer to its back
 * buffer. initDisplay has to succeed first, because locking, presenting and flipping all go
 * through the pointer it sets. present only fills the back buffer; flip is a separate step.
 */
#include "display/display.h"

#include "platform/data_folder.h"

#include <cstring>

namespace failsafe {

Display::~Display() {
    releaseDisplay();
}

bool Display::initDisplay(Platform& platform, const DataFolder& data) {
    if (!platform.openDisplay()) {
        return false;
    }
    display = &platform;
    display->showCursor(false);
    if (!loadPalette(data)) {
        // The display is already open and the cursor hidden, so both are undone before failing.
        releaseDisplay();
        return false;
    }
    setGamePalette();
    buildShadeTable();
    return true;
}

void Display::releaseDisplay() {
    if (display == nullptr) {
        return;
    }
    display->closeDisplay();
    display->showCursor(true);
    display = nullptr;
    lockedPixels = nullptr;
    lockedPitch = 0;
}

void Display::lockSurface() {
    const LockedSurface surface = display->lockBackBuffer();
    lockedPixels = surface.pixels;
    lockedPitch = surface.pitch;
}

void Display::unlockSurface() {
    display->unlockBackBuffer();
}

void Display::present() {
    lockSurface();
    for (std::int32_t y = 0; y < kScreenHeight; ++y) {
        // Copied row by row, since the surface's pitch may differ from the screen width.
        std::memcpy(lockedPixels + static_cast<std::ptrdiff_t>(y) * lockedPitch,
                    &frameBuffer[y * kScreenWidth], kScreenWidth);
    }
    unlockSurface();
}

void Display::flip() {
    display->flip();
}

} // namespace failsafe
