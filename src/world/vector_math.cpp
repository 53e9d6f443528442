/*
 * Divides a vector by its own length in place, except a zero one.
 */
#include "world/vector_math.h"

namespace failsafe {

void normalize2(Vec2& v) {
    if (v.x == 0.0f && v.y == 0.0f) {
        return;
    }
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    v.x /= length;
    v.y /= length;
}

} // namespace failsafe
