#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace failsafe {

class FrameClock {
public:
    // False when the platform has no counter.
    bool start(Platform& platform);
    // Seconds since the last mark; the mark itself stays.
    double elapsed() const;
    void mark();
    // The seconds from one count to another, as the clock measures them.
    static double secondsBetween(std::int64_t from, std::int64_t to, std::int64_t frequency);

    std::int64_t frequency = 0;
    std::int64_t lastCount = 0;

private:
    Platform* counter = nullptr;
};

} // namespace failsafe
