#pragma once

#include <cstdint>

namespace failsafe {

// How many pictures a second a backend shows at most: the cap asked for; else none
// while the display's refresh paces the game (vsync), and without vsync the refresh
// rate, or kUnknownRefreshCap when the display does not say it. 0 is no cap.
inline constexpr std::int32_t kUnknownRefreshCap = 300;
std::int32_t frameRateCap(std::int32_t maxFps, bool vsyncPaces, std::int32_t refreshRate);

// Spaces frames at most framesPerSecond apart on a counter of the given frequency.
// The frame clock goes on measuring each frame's real length, so a cap changes what
// a frame takes, never what the game makes of it.
class FramePacer {
public:
    FramePacer() = default;
    FramePacer(std::int32_t framesPerSecond, std::int64_t counterFrequency);

    // Called as a frame is done, with the counter's value then: the counts to wait
    // before it is shown. A frame that comes late waits for nothing, and the frames
    // after it are not hurried to make up for it.
    std::int64_t countsToWait(std::int64_t now);

private:
    std::int64_t period = 0; // counts per frame; 0: no cap
    std::int64_t deadline = 0;
    bool started = false;
};

} // namespace failsafe
