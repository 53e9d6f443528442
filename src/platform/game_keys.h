#pragma once

#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace failsafe {

// The keys the game tests, by the names that replay scripts, demos and the settings
// file use for them.
struct GameKey {
    const char* name;
    std::int32_t virtualKey;
};

inline constexpr std::int32_t kGameKeyCount = 12;
// A game key stands for at most this many physical keys (Enter and the keypad's Enter).
inline constexpr std::int32_t kKeysPerBinding = 2;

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

// The names in table order, one blank between them, for usage texts and messages.
inline std::string gameKeyList() {
    std::string list;
    for (const GameKey& key : kGameKeys) {
        list += list.empty() ? key.name : std::string(" ") + key.name;
    }
    return list;
}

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
