#pragma once

#include "platform/platform.h"
#include "shell/game.h"

#include <memory>

namespace failsafe {

inline constexpr const char* kStartupFailureText = "Direct Draw failed";
inline constexpr const char* kStartupFailureCaption = "Error";

// A started game, or none when the start-up failed: then the one failure message
// has been shown and the failed game is already gone.
std::unique_ptr<Game> startGame(Platform& platform, const DataFolder& data);

// The whole life of the game on one platform: start-up, the main loop, teardown.
// A failed start-up shows the one failure message. The exit code is always 0.
int runGame(Platform& platform, const DataFolder& data);

} // namespace failsafe
