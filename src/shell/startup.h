#pragma once

#include "platform/platform.h"

namespace failsafe {

inline constexpr const char* kStartupFailureText = "Direct Draw failed";
inline constexpr const char* kStartupFailureCaption = "Error";

// The whole life of the game on one platform: start-up, the main loop, teardown.
// A failed start-up shows the one failure message. The exit code is always 0.
int runGame(Platform& platform);

} // namespace failsafe
