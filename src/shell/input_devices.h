#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace failsafe {

// The mouse as the game reads it: horizontal motion and the first button, refreshed
// by each poll. Keys are tested directly through the platform when they matter.
class InputDevices {
public:
    bool init(Platform& platform);
    // Reads the motion gathered since the previous poll.
    void poll();

    std::int32_t motionX() const { return state.motionX; }
    bool firstButtonDown() const { return state.firstButton; }

private:
    Platform* source = nullptr;
    MouseReading state{};
};

} // namespace failsafe
