/*
 * Pins the exact results of the vector helpers: conversion to fixed point with 12 fraction bits,
 * blending in float and in fixed point, distance and normalising. Where rounding is what a test is
 * about, the comparison is exact. The table tests print the inputs of a failing case.
 */
#include "world/vector_math.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace failsafe {
namespace {

TEST(VectorMath, ToFixedTruncatesTowardZero) {
    struct Case {
        float value;
        std::int32_t fixed;
        std::int32_t square;
    };
    // -0.1 * 4096 is -409.6, which truncates to -409; rounding down would give -410. The square is
    // then found by a shift, which does round down: -409 >> 12 is -1, so a point just left of the
    // grid does not land in square 0.
    const std::vector<Case> cases = {
        {-0.1f, -409, -1}, {0.1f, 409, 0}, {2.75f, 11264, 2}, {-2.75f, -11264, -3}, {127.999f, 524283, 127},
    };
    for (const Case& c : cases) {
        FixVec out;
        // The negated value goes in as y, so each row checks both signs.
        toFixed(Vec2{c.value, -c.value}, out);
        EXPECT_EQ(out.x, c.fixed) << c.value;
        EXPECT_EQ(out.y, -c.fixed) << c.value;
        EXPECT_EQ(out.x >> 12, c.square) << c.value;
    }
}

TEST(VectorMath, ToFixedSaturatesFarOffTheGrid) {
    FixVec out;
    // The scaled values lie far outside 32 bits, where a plain cast from float is undefined, so
    // the result has to be clamped.
    toFixed(Vec2{1.0e10f, -1.0e10f}, out);
    EXPECT_EQ(out.x, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(out.y, std::numeric_limits<std::int32_t>::min());
}

TEST(VectorMath, Lerp2BlendsInSinglePrecision) {
    struct Case {
        Vec2 a;
        Vec2 b;
        float t;
        Vec2 expected;
    };
    // 5.04000044 is (1 - t) * a + t * b in 32-bit floats; a + t * (b - a), or the
    // same sum in double, gives 5.03999996.
    const std::vector<Case> cases = {
        {{0.1f, 0.1f}, {5.3f, 0.7f}, 0.95f, {5.04000044f, 0.669999957f}},
        {{0.1f, -3.0f}, {0.7f, 9.0f}, 1.0f, {0.7f, 9.0f}},
        {{0.1f, -3.0f}, {0.7f, 9.0f}, 0.0f, {0.1f, -3.0f}},
    };
    for (const Case& c : cases) {
        Vec2 out;
        lerp2(c.a, c.b, c.t, out);
        // EXPECT_FLOAT_EQ allows four units in the last place, and the two results named above
        // differ by only one.
        EXPECT_EQ(out.x, c.expected.x) << c.t;
        EXPECT_EQ(out.y, c.expected.y) << c.t;
    }
}

TEST(VectorMath, LerpFixShiftsArithmeticallyAndNeverOverflows) {
    struct Case {
        FixVec a;
        FixVec b;
        std::int32_t f;
        FixVec expected;
    };
    // f counts in 4096ths. In the first row 1024 is a quarter: (-12288 * 3072 + 4096 * 1024) >> 12
    // is -8192.
    const std::vector<Case> cases = {
        {{-12288, 4096}, {4096, -12288}, 1024, {-8192, 0}},
        // -2048 >> 12 is -1, not the 0 that a division would give.
        {{-1, 1}, {0, 0}, 2048, {-1, 0}},
        {{100, -100}, {200, -200}, 0, {100, -100}},
        {{100, -100}, {200, -200}, 4096, {200, -200}},
        // 1000 map units: the weighted sum passes 2^31 on the way.
        {{4096000, -4096000}, {4096000, -4096000}, 2048, {4096000, -4096000}},
    };
    for (const Case& c : cases) {
        FixVec out;
        lerpFix(c.a, c.b, c.f, out);
        EXPECT_EQ(out.x, c.expected.x) << c.a.x << " " << c.b.x << " " << c.f;
        EXPECT_EQ(out.y, c.expected.y) << c.a.y << " " << c.b.y << " " << c.f;
    }
}

TEST(VectorMath, DistanceAndNormalize) {
    EXPECT_FLOAT_EQ(distance2(Vec2{1.0f, 1.0f}, Vec2{4.0f, -3.0f}), 5.0f);
    EXPECT_FLOAT_EQ(distance2(Vec2{2.0f, 2.0f}, Vec2{2.0f, 2.0f}), 0.0f);

    // A vector of no length has no direction and must come back as it was, not as the NaN that 0 /
    // 0 gives.
    Vec2 zero{0.0f, 0.0f};
    normalize2(zero);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);

    Vec2 v{3.0f, 4.0f};
    normalize2(v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);

    Vec2 axis{0.0f, -2.0f};
    normalize2(axis);
    EXPECT_FLOAT_EQ(axis.x, 0.0f);
    EXPECT_FLOAT_EQ(axis.y, -1.0f);
}

} // namespace
} // namespace failsafe
