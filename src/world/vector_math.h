#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace failsafe {

inline constexpr float kHalfPi = 1.5707964f;
// The view angle that looks north, toward -y; angles grow counter-clockwise, and at
// this one the view vectors come out exact.
inline constexpr float kNorth = kHalfPi;

// A position, direction or velocity in map units (one unit is the side of a square).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

// A map coordinate times 4096 (20.12 fixed point); an arithmetic shift right by 12
// gives the square's column or row.
struct FixVec {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Every float that becomes an integer goes through here: truncation toward zero,
// exactly as a cast for values in range, and saturation (NaN becomes 0) outside it,
// where a plain cast would be undefined behaviour.
inline std::int32_t truncToInt(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483648.0f) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// The helpers below run inside the ray walk and the renderer's loops, thousands of
// times a frame: they are defined here so that they inline.

// out = (1 - t) * a + t * b, per component, in single precision.
inline void lerp2(const Vec2& a, const Vec2& b, float t, Vec2& out) {
    const float keep = 1.0f - t;
    out.x = keep * a.x + t * b.x;
    out.y = keep * a.y + t * b.y;
}

// Fixed-point blend with a 12-bit weight f (0 to 4096) on b. The products are formed
// in 64 bits so that points far from the origin, or beyond the far plane near the
// horizon, come out exact.
inline void lerpFix(const FixVec& a, const FixVec& b, std::int32_t f, FixVec& out) {
    const std::int64_t keep = 4096 - f;
    out.x = static_cast<std::int32_t>((std::int64_t{a.x} * keep + std::int64_t{f} * b.x) >> 12);
    out.y = static_cast<std::int32_t>((std::int64_t{a.y} * keep + std::int64_t{f} * b.y) >> 12);
}

// Each component times 4096, truncated toward zero (toFixed of -0.1 is -409).
inline void toFixed(const Vec2& v, FixVec& out) {
    out.x = truncToInt(v.x * 4096.0f);
    out.y = truncToInt(v.y * 4096.0f);
}

inline float distance2(const Vec2& a, const Vec2& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The way a view at angle a looks, (cos a, -sin a): angles grow counter-clockwise
// on the map, whose y runs down.
inline Vec2 viewDirection(float angle) {
    return Vec2{std::cos(angle), -std::sin(angle)};
}

// Scales v to length 1; the zero vector is left as it is.
void normalize2(Vec2& v);

} // namespace failsafe
