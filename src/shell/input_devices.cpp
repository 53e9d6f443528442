#include "shell/input_devices.h"

namespace failsafe {

bool InputDevices::init(Platform& platform) {
    source = &platform;
    // Read and dropped: the first read empties whatever motion was gathered before
    // the game began.
    source->readMouse();
    state = MouseReading{};
    return true;
}

void InputDevices::poll() {
    if (source != nullptr) {
        state = source->readMouse();
    }
}

} // namespace failsafe
