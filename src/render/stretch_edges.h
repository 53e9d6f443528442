#pragma once

#include "platform/picture_shape.h"

#include <array>
#include <cstdint>

namespace failsafe {

// Where the stretches of columns a frame is cut into begin, one stretch a thread. A
// stretch of monsters or near walls takes longer than one of open floor, and the
// frame waits for the slowest, so what each stretch took moves the edges toward
// equal times for the next frame, which shows nearly the same view. Where the edges
// lie never changes the picture, only which thread draws which columns.
class StretchEdges {
public:
    // Even stretches over width columns.
    void reset(std::int32_t width, std::int32_t stretches);

    std::int32_t stretches() const { return count; }
    std::int32_t width() const { return edges[static_cast<std::size_t>(count)]; }
    // Stretch k's first column; edge(stretches()) is the width.
    std::int32_t edge(std::int32_t k) const { return edges[static_cast<std::size_t>(k)]; }

    // What each stretch took the last time, all in one unit. Times that are not
    // numbers, below zero or all zero leave the edges as they are.
    void balance(const std::array<float, kMaxRenderThreads>& times);

private:
    std::int32_t count = 0;
    std::array<std::int32_t, kMaxRenderThreads + 1> edges{};
};

} // namespace failsafe
