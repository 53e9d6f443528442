#include "world/vector_math.h"

namespace failsafe {

void lerp2(const Vec2& a, const Vec2& b, float t, Vec2& out) {
    const float keep = 1.0f - t;
    out.x = keep * a.x + t * b.x;
    out.y = keep * a.y + t * b.y;
}

void lerpFix(const FixVec& a, const FixVec& b, std::int32_t f, FixVec& out) {
    const std::int64_t keep = 4096 - f;
    out.x = static_cast<std::int32_t>((std::int64_t{a.x} * keep + std::int64_t{f} * b.x) >> 12);
    out.y = static_cast<std::int32_t>((std::int64_t{a.y} * keep + std::int64_t{f} * b.y) >> 12);
}

void toFixed(const Vec2& v, FixVec& out) {
    out.x = truncToInt(v.x * 4096.0f);
    out.y = truncToInt(v.y * 4096.0f);
}

float distance2(const Vec2& a, const Vec2& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

void normalize2(Vec2& v) {
    if (v.x == 0.0f && v.y == 0.0f) {
        return;
    }
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    v.x /= length;
    v.y /= length;
}

} // namespace failsafe
