/*
 * Turns one replay command into held keys, mouse motion, a button state or a new value in the
 * caller's frame time.
 */
#include "demo/script_input.h"

namespace failsafe {

bool applyInputCommand(const ReplayCommand& command, HeadlessPlatform& host, double& frameTime) {
    switch (command.op) {
    case ReplayOp::FrameTime:
        frameTime = command.seconds;
        return true;
    case ReplayOp::Keys:
        // Each command carries the whole set of held keys, so any key it omits goes up.
        host.releaseAllKeys();
        for (std::int32_t i = 0; i < command.keyCount; ++i) {
            host.setKey(command.keys[i], true);
        }
        return true;
    case ReplayOp::Mouse:
        host.addMouseMotion(command.amount);
        return true;
    case ReplayOp::Button:
        host.setButton(command.down);
        return true;
    default:
        return false;
    }
}

} // namespace failsafe
