#pragma once

#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace failsafe {

// The keys the game tests, by the names that replay scripts, demos and the settings
// file use for them.
struct GameKey {
    const char* name;
    std::int32_t virtualKey;
};

inline constexpr std::int32_t kGameKeyCount = 12;

inline constexpr std::array<GameKey, kGameKeyCount> kGameKeys{{
    {"W", VkW},
    {"A", VkA},
    {"S", VkS},
    {"D", VkD},
    {"SPACE", VkSpace},
    {"ENTER", VkReturn},
    {"ESCAPE", VkEscape},
    {"F12", VkF12},
    {"UP", VkUp},
    {"DOWN", VkDown},
    {"LEFT", VkLeft},
    {"RIGHT", VkRight},
}};

inline constexpr const char* kGameKeyList = "W A S D SPACE ENTER ESCAPE F12 UP DOWN LEFT RIGHT";

// The key's place in kGameKeys, or -1.
constexpr std::int32_t gameKeyIndexNamed(std::string_view name) {
    for (std::int32_t i = 0; i < kGameKeyCount; ++i) {
        if (name == kGameKeys[i].name) {
            return i;
        }
    }
    return -1;
}

constexpr std::int32_t gameKeyIndexOf(std::int32_t virtualKey) {
    for (std::int32_t i = 0; i < kGameKeyCount; ++i) {
        if (kGameKeys[i].virtualKey == virtualKey) {
            return i;
        }
    }
    return -1;
}

} // namespace failsafe
