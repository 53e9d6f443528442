#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace failsafe {

class FrameClock {
public:
    // False when the platform has no counter. Every later call reads the counter of
    // the same platform.
    bool start(Platform& counter);
    // Seconds since the last mark; the mark itself stays.
    double elapsed(Platform& counter) const;
    void mark(Platform& counter);
    // The seconds from one count to another, as the clock measures them.
    static double secondsBetween(std::int64_t from, std::int64_t to, std::int64_t frequency);

    std::int64_t frequency = 0;
    std::int64_t lastCount = 0;
};

} // namespace failsafe
