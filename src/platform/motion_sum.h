#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace failsafe {

// Mouse motion gathered between two reads. Each report fits 32 bits but their sum
// need not, so it is kept in 64 bits and handed over saturated to the 32-bit range.
class MotionSum {
public:
    void add(std::int64_t counts) {
        sum = std::clamp(sum + std::clamp(counts, -kBound, kBound), -kBound, kBound);
    }
    std::int32_t take() {
        const std::int64_t taken = sum;
        sum = 0;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(
            taken, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    }

private:
    // Far beyond any 32-bit result, and far enough from the 64-bit edge that one
    // more addition cannot cross it.
    static constexpr std::int64_t kBound = std::int64_t{1} << 62;

    std::int64_t sum = 0;
};

} // namespace failsafe
