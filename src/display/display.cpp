#include "render/renderer.h"
#include "world/data_files.h"

#include <cstring>

namespace failsafe {

bool Renderer::initDisplay(Platform& platform) {
    if (!platform.openDisplay()) {
        return false;
    }
    display = &platform;
    display->showCursor(false);
    if (!loadPalette(dataFile("palette.pal").c_str())) {
        releaseDisplay();
        return false;
    }
    setGamePalette();
    buildShadeTable();
    return true;
}

void Renderer::releaseDisplay() {
    if (display == nullptr) {
        return;
    }
    display->closeDisplay();
    display->showCursor(true);
    display = nullptr;
    lockedPixels = nullptr;
    lockedPitch = 0;
}

void Renderer::lockSurface() {
    const LockedSurface surface = display->lockBackBuffer();
    lockedPixels = surface.pixels;
    lockedPitch = surface.pitch;
}

void Renderer::unlockSurface() {
    display->unlockBackBuffer();
}

void Renderer::present() {
    lockSurface();
    for (std::int32_t y = 0; y < kScreenHeight; ++y) {
        std::memcpy(lockedPixels + static_cast<std::ptrdiff_t>(y) * lockedPitch,
                    &frameBuffer[y * kScreenWidth], kScreenWidth);
    }
    unlockSurface();
}

void Renderer::flip() {
    display->flip();
}

} // namespace failsafe
