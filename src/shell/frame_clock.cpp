#include "shell/frame_clock.h"

#include "platform/failure_report.h"

#include <string>

namespace failsafe {

bool FrameClock::start(Platform& counter) {
    frequency = counter.counterFrequency();
    if (frequency <= 0) {
        reportFailure("no high-resolution counter: the platform gives it a frequency of " +
                      std::to_string(frequency));
        return false;
    }
    lastCount = counter.counterValue();
    return true;
}

double FrameClock::elapsed(Platform& counter) const {
    return secondsBetween(lastCount, counter.counterValue(), frequency);
}

// Both counts become doubles before the subtraction: a frame's step is the same
// double whatever the counter's rate, and replays measure it the same way.
double FrameClock::secondsBetween(std::int64_t from, std::int64_t to, std::int64_t frequency) {
    return (static_cast<double>(to) - static_cast<double>(from)) / static_cast<double>(frequency);
}

void FrameClock::mark(Platform& counter) {
    lastCount = counter.counterValue();
}

} // namespace failsafe
