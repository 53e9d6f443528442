/*
 * Limits the frame rate by keeping a deadline on a caller-supplied counter and returning how long
 * each finished frame must wait.
 */
#include "platform/frame_pacer.h"

namespace failsafe {

std::int32_t frameRateCap(std::int32_t maxFps, bool vsyncPaces, std::int32_t refreshRate) {
    if (maxFps > 0) {
        return maxFps;
    }
    if (vsyncPaces) {
        return 0;
    }
    return refreshRate > 0 ? refreshRate : kUnknownRefreshCap;
}

FramePacer::FramePacer(std::int32_t framesPerSecond, std::int64_t counterFrequency)
    : period(framesPerSecond > 0 && counterFrequency > 0 ? counterFrequency / framesPerSecond : 0) {}

std::int64_t FramePacer::countsToWait(std::int64_t now) {
    if (period <= 0) {
        return 0;
    }
    if (!started || now >= deadline) {
        started = true;
        deadline = now + period;
        return 0;
    }
    // With a period of 20 and a deadline of 120, now = 110 waits 10 and moves the deadline to 140.
    const std::int64_t wait = deadline - now;
    deadline += period;
    return wait;
}

} // namespace failsafe
