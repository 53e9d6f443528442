#include "shell/input_devices.h"

namespace failsafe {

bool InputDevices::init(Platform& platform) {
    source = &platform;
    // The first read empties whatever motion was gathered before the game began.
    state = source->readMouse();
    state = MouseReading{};
    return true;
}

void InputDevices::poll() {
    if (source != nullptr) {
        state = source->readMouse();
    }
}

} // namespace failsafe
