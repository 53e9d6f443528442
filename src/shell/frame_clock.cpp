#include "shell/frame_clock.h"

namespace failsafe {

bool FrameClock::start(Platform& platform) {
    counter = &platform;
    frequency = platform.counterFrequency();
    if (frequency <= 0) {
        return false;
    }
    lastCount = platform.counterValue();
    return true;
}

double FrameClock::elapsed() const {
    const std::int64_t count = counter->counterValue();
    return (static_cast<double>(count) - static_cast<double>(lastCount)) / static_cast<double>(frequency);
}

void FrameClock::mark() {
    lastCount = counter->counterValue();
}

} // namespace failsafe
