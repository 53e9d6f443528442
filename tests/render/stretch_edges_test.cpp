#include "render/stretch_edges.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace failsafe {
namespace {

using Times = std::array<float, kMaxRenderThreads>;

std::vector<std::int32_t> edgesOf(const StretchEdges& edges) {
    std::vector<std::int32_t> out;
    for (std::int32_t k = 0; k <= edges.stretches(); ++k) {
        out.push_back(edges.edge(k));
    }
    return out;
}

// What each stretch takes when column c costs cost(c).
Times timesOf(const StretchEdges& edges, const std::function<float(std::int32_t)>& cost) {
    Times times{};
    for (std::int32_t k = 0; k < edges.stretches(); ++k) {
        for (std::int32_t c = edges.edge(k); c < edges.edge(k + 1); ++c) {
            times[static_cast<std::size_t>(k)] += cost(c);
        }
    }
    return times;
}

TEST(StretchEdges, StartEvenOverTheWholeWidth) {
    struct Case {
        std::int32_t width;
        std::int32_t stretches;
        std::vector<std::int32_t> edges;
    };
    const Case cases[] = {
        {1280, 4, {0, 320, 640, 960, 1280}},
        {427, 4, {0, 106, 213, 320, 427}},
        {320, 3, {0, 106, 213, 320}},
        {320, 1, {0, 320}},
        {320, 0, {0, 320}}, // no thread count below one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " columns in " + std::to_string(c.stretches));
        StretchEdges edges;
        edges.reset(c.width, c.stretches);
        EXPECT_EQ(edgesOf(edges), c.edges);
        EXPECT_EQ(edges.width(), c.width);
    }
}

// A frame's costs laid over the columns settle, frame after frame, into stretches
// whose times are within a few percent of each other; even costs stay even.
TEST(StretchEdges, FramesOfTheSameViewSettleIntoEqualTimes) {
    struct Case {
        const char* view;
        std::int32_t stretches;
        std::function<float(std::int32_t)> cost;
    };
    const Case cases[] = {
        {"even", 4, [](std::int32_t) { return 1.0f; }},
        {"monsters in the middle", 4, [](std::int32_t c) { return c >= 600 && c < 800 ? 4.0f : 1.0f; }},
        {"near wall on the left", 4, [](std::int32_t c) { return c < 200 ? 6.0f : 1.0f; }},
        {"rising across", 3, [](std::int32_t c) { return 1.0f + static_cast<float>(c) / 100.0f; }},
        {"a narrow crowd", 8, [](std::int32_t c) { return c >= 1000 && c < 1100 ? 3.0f : 1.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        StretchEdges edges;
        edges.reset(1280, c.stretches);
        for (std::int32_t frame = 0; frame < 30; ++frame) {
            edges.balance(timesOf(edges, c.cost));
        }
        const Times times = timesOf(edges, c.cost);
        const auto end = times.begin() + c.stretches;
        const float slowest = *std::max_element(times.begin(), end);
        float total = 0.0f;
        for (auto t = times.begin(); t != end; ++t) {
            total += *t;
        }
        EXPECT_LE(slowest, 1.04f * total / static_cast<float>(c.stretches)) << "edges settle unequal";
        EXPECT_EQ(edges.edge(0), 0);
        EXPECT_EQ(edges.edge(c.stretches), 1280);
    }
}

// Times that say nothing leave the edges where they are; a thread stalled for a long
// spell takes its stretch down to a quarter of the even width, never to nothing,
// and the edges come back once the times are the picture's again.
TEST(StretchEdges, NoTimeMovesAnEdgeOutsideTheWidthOrEmptiesAStretch) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const Times meaningless[] = {
        Times{},
        Times{nan, 1, 1, 1},
        Times{1, -1, 1, 1},
        Times{1, 1, infinity, 1},
        Times{3e38f, 3e38f, 3e38f, 3e38f},
    };
    for (const Times& times : meaningless) {
        StretchEdges edges;
        edges.reset(1280, 4);
        edges.balance(times);
        EXPECT_EQ(edgesOf(edges), (std::vector<std::int32_t>{0, 320, 640, 960, 1280}));
    }

    StretchEdges edges;
    edges.reset(1280, 4);
    for (std::int32_t frame = 0; frame < 20; ++frame) {
        edges.balance(Times{1.0f, 1e6f, 1.0f, 1.0f});
        for (std::int32_t k = 0; k < 4; ++k) {
            ASSERT_GE(edges.edge(k + 1) - edges.edge(k), 80) << "stretch " << k << " at frame " << frame;
        }
    }
    EXPECT_EQ(edges.edge(2) - edges.edge(1), 80);
    for (std::int32_t frame = 0; frame < 30; ++frame) {
        edges.balance(timesOf(edges, [](std::int32_t) { return 1.0f; }));
    }
    for (std::int32_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(edges.edge(k + 1) - edges.edge(k), 320, 4) << "stretch " << k;
    }
}

} // namespace
} // namespace failsafe
