#pragma once

#include "platform/failure_report.h"
#include "platform/platform.h"
#include "shell/game.h"

#include <memory>
#include <string>

namespace failsafe {

inline constexpr const char* kStartupFailureText = "Direct Draw failed";
inline constexpr const char* kStartupFailureCaption = "Error";

// The failure box's text: its fixed first line, and under it the cause as it was said
// on stderr (the lines reportFailure kept), for a player who never sees stderr.
std::string startupFailureText(const std::string& cause);

// A started game, or none when the start-up failed: then the one failure message,
// with the cause under it, has been shown and the failed game is already gone.
std::unique_ptr<Game> startGame(Platform& platform, const DataFolder& data, const RenderShape& shape = {});

// The whole life of the game on one platform: start-up, the main loop, teardown.
// A failed start-up shows the one failure message and gives kStartupFailureExitCode;
// a game that ran and was quit gives 0.
int runGame(Platform& platform, const DataFolder& data, const RenderShape& shape = {});

} // namespace failsafe
