#pragma once

#include "shell/game.h"

#include <cstdint>
#include <string>

namespace failsafe {

// The state line of a game after so many frames; only the frame count when there is
// no game.
std::string gameStateLine(const Game* game, std::int64_t frames);

} // namespace failsafe
