#include "render/stretch_edges.h"

#include <algorithm>
#include <cmath>

namespace failsafe {

void StretchEdges::reset(std::int32_t width, std::int32_t stretches) {
    count = std::clamp(stretches, 1, kMaxRenderThreads);
    for (std::int32_t k = 0; k <= count; ++k) {
        edges[static_cast<std::size_t>(k)] = width * k / count;
    }
}

// The columns within a stretch are taken to cost the same, so the edge that gives
// each stretch its share of the whole time lies where the stretches' times, laid end
// to end, reach that share. The edges move half the way there each frame: the times
// jitter from frame to frame on a busy machine, and half steps settle within a few
// frames without swinging.
void StretchEdges::balance(const std::array<float, kMaxRenderThreads>& times) {
    if (count < 2) {
        return;
    }
    float total = 0.0f;
    for (std::int32_t k = 0; k < count; ++k) {
        const float time = times[static_cast<std::size_t>(k)];
        if (!(time >= 0.0f) || !std::isfinite(time)) {
            return;
        }
        total += time;
    }
    if (!(total > 0.0f) || !std::isfinite(total)) {
        return;
    }
    std::array<std::int32_t, kMaxRenderThreads + 1> next = edges;
    std::int32_t k = 0;
    float before = 0.0f; // the time of the stretches before stretch k
    for (std::int32_t j = 1; j < count; ++j) {
        const float share = total * static_cast<float>(j) / static_cast<float>(count);
        while (k < count - 1 && before + times[static_cast<std::size_t>(k)] < share) {
            before += times[static_cast<std::size_t>(k)];
            ++k;
        }
        const float time = times[static_cast<std::size_t>(k)];
        const float within = time > 0.0f ? std::clamp((share - before) / time, 0.0f, 1.0f) : 0.5f;
        const auto from = static_cast<float>(edges[static_cast<std::size_t>(k)]);
        const auto to = static_cast<float>(edges[static_cast<std::size_t>(k) + 1]);
        const float target = from + within * (to - from);
        const auto edge = static_cast<float>(edges[static_cast<std::size_t>(j)]);
        next[static_cast<std::size_t>(j)] =
            static_cast<std::int32_t>(std::lround(edge + (target - edge) * 0.5f));
    }
    // Every stretch keeps some columns: a slow spell of one thread, the machine's
    // doing and not the picture's, cannot hand another thread the whole frame.
    const std::int32_t least = std::max(1, width() / (4 * count));
    for (std::int32_t j = 1; j < count; ++j) {
        next[static_cast<std::size_t>(j)] =
            std::clamp(next[static_cast<std::size_t>(j)], next[static_cast<std::size_t>(j) - 1] + least,
                       width() - least * (count - j));
    }
    edges = next;
}

} // namespace failsafe
