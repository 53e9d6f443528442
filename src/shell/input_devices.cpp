#include "shell/input_devices.h"

namespace failsafe {

bool InputDevices::init(Platform& source) {
    // Read and dropped: the first read empties whatever motion was gathered before
    // the game began.
    source.readMouse();
    state = MouseReading{};
    return true;
}

void InputDevices::poll(Platform& source) {
    state = source.readMouse();
}

} // namespace failsafe
