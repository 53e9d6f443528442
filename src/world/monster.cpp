/*
 * Walks living monsters straight at the player, stepping first and letting moveWithCollision
 * correct the result; the hit timer runs down even for dead ones.
 */
#include "world/rules.h"
#include "world/world.h"

namespace failsafe {

bool Monster::reset() {
    velocity = Vec2{0.0f, 0.0f};
    hitTimer = 0.0f;
    return true;
}

void Monster::update(std::int32_t ownIndex, float dt, World& world, const Vec2& playerPosition) {
    if (hitTimer > 0.0f) {
        hitTimer -= dt * kTicksPerSecond;
    }
    if (health <= 0.0f) {
        return;
    }
    const float d = distance2(position, playerPosition);
    if (d <= 1.0f) {
        return;
    }
    // The return at 1.0 or less also keeps zero out of this divisor.
    velocity = Vec2{(playerPosition.x - position.x) / d, (playerPosition.y - position.y) / d};
    position.x += dt * velocity.x;
    position.y += dt * velocity.y;
    world.moveWithCollision(position, velocity, kBodySize, ownIndex);
}

} // namespace failsafe
