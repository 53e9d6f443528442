#pragma once

#include "platform/game_keys.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace failsafe {

// What the desktop backend is told at start: how to show the picture, how to read
// the devices, where its files go. The entry fills it from the player's settings and
// command line; the backend knows nothing of either.
struct SdlOptions {
    bool fullscreen = true;
    // 0: the largest whole factor whose window leaves room for the desktop's panels; a
    // larger one than that is capped to it.
    std::int32_t windowScale = 0;
    bool vsync = true;
    // Pictures a second at most; 0: none while vsync paces the game, else the
    // display's refresh rate (see frameRateCap).
    std::int32_t maxFps = 0;
    double mouseSpeed = 1.0;
    std::int32_t soundPercent = 100; // 0 keeps the sound device closed
    // For each game key, in the order of kGameKeys, the SDL names of the physical keys
    // that stand for it; an empty name is no key.
    std::array<std::array<std::string, kKeysPerBinding>, kGameKeyCount> keyNames{};
    // The SDL names of the keys that save a screenshot; both empty: none.
    std::array<std::string, kKeysPerBinding> screenshotKeyNames{"PrintScreen", ""};
    // As keyNames, the keys that turn the view left, then right.
    std::array<std::array<std::string, kKeysPerBinding>, 2> turnKeyNames{};
    // The player's pad mappings in SDL's gamecontrollerdb.txt form; empty: none.
    std::string padMappingFile;
    // The folder of the effects' WAV files; without one the game plays silently.
    std::string soundFolder;
    // The file the screenshot key writes next; empty: nowhere, the namer having said why.
    std::function<std::string()> nextScreenshotPath;
};

} // namespace failsafe
