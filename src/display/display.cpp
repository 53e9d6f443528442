#include "display/display.h"

#include "platform/data_folder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace failsafe {

bool baseWidthOfAspect(const char* name, std::int32_t& width) {
    struct Aspect {
        const char* name;
        std::int32_t width;
    };
    static constexpr std::array<Aspect, 4> kAspects{
        {{"4:3", 320}, {"16:10", 384}, {"16:9", 427}, {"21:9", 560}}};
    for (const Aspect& aspect : kAspects) {
        if (std::strcmp(name, aspect.name) == 0) {
            width = aspect.width;
            return true;
        }
    }
    return false;
}

std::int32_t baseWidthForScreen(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) {
        return kScreenWidth;
    }
    // 240 rows times the screen's aspect, then the nearest of the four widths.
    const std::int64_t wanted = std::int64_t{width} * kScreenHeight / height;
    std::int32_t best = kScreenWidth;
    for (const std::int32_t candidate : {320, 384, 427, 560}) {
        const std::int64_t off = wanted > candidate ? wanted - candidate : candidate - wanted;
        const std::int64_t bestOff = wanted > best ? wanted - best : best - wanted;
        if (off < bestOff) {
            best = candidate;
        }
    }
    return best;
}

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
