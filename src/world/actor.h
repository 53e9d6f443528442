#pragma once

#include "world/rules.h"
#include "world/vector_math.h"

#include <cstdint>

namespace failsafe {

class World;

// Everything in the level with a body and health: the player's record in slot 0
// and the monsters.
class Actor {
public:
    virtual ~Actor() = default;

    // Puts motion and the hit timer back to rest; position and health stay.
    virtual bool reset() = 0;
    virtual void update(std::int32_t ownIndex, float dt, World& world, const Vec2& playerPosition) = 0;

    Vec2 position{};
    Vec2 velocity{};
    float health = kFullHealth;
    float hitTimer = 0.0f; // ticks of hit picture left; shots pass while it runs
};

class Monster final : public Actor {
public:
    bool reset() override;
    void update(std::int32_t ownIndex, float dt, World& world, const Vec2& playerPosition) override;
};

} // namespace failsafe
