#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace failsafe {

// The mouse as the game reads it: horizontal motion and the first button, refreshed
// by each poll of the platform the game hands in. Keys are tested directly through
// the platform when they matter.
class InputDevices {
public:
    bool init(Platform& source);
    // Reads the motion gathered since the previous poll.
    void poll(Platform& source);

    std::int32_t motionX() const { return state.motionX; }
    bool firstButtonDown() const { return state.firstButton; }

private:
    MouseReading state{};
};

} // namespace failsafe
