#pragma once

#include "demo/replay_commands.h"
#include "headless/headless_platform.h"

namespace failsafe {

// Carries out a command that sets the input or the frame time (dt, keys, mouse,
// button); false for any other command.
bool applyInputCommand(const ReplayCommand& command, HeadlessPlatform& host, double& frameTime);

} // namespace failsafe
