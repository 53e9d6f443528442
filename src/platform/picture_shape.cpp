/*
 * Converts between a named aspect or a screen's size and the picture's width in columns at scale
 * 1.
 */
#include "platform/picture_shape.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace failsafe {

namespace {

struct Aspect {
    const char* name;
    std::int32_t width;
};

// Must stay ordered from narrowest to widest, because baseWidthForScreen takes its limits from the
// first and last entries.
constexpr std::array<Aspect, 4> kAspects{
    {{"4:3", kFourThreeBaseWidth}, {"16:10", 384}, {"16:9", 427}, {"21:9", 560}}};

} // namespace

bool baseWidthOfAspect(const char* name, std::int32_t& width) {
    for (const Aspect& aspect : kAspects) {
        if (std::strcmp(name, aspect.name) == 0) {
            width = aspect.width;
            return true;
        }
    }
    return false;
}

std::int32_t baseWidthForScreen(std::int32_t width, std::int32_t height) {
    const std::int32_t narrowest = kAspects.front().width;
    const std::int32_t widest = kAspects.back().width;
    if (width <= 0 || height <= 0) {
        return narrowest;
    }
    // Screens under 240 rows would divide to 0, hence the floor of 1. For 2560 x 1080 the factor
    // is 4, and 640 columns are clamped to 560.
    const std::int32_t factor = std::max(1, height / 240);
    return std::clamp(width / factor, narrowest, widest);
}

bool isAspectName(const char* name) {
    std::int32_t width = 0;
    return std::strcmp(name, kAutoAspect) == 0 || baseWidthOfAspect(name, width);
}

} // namespace failsafe
