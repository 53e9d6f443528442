#include "render/renderer.h"
#include "shell/game.h"
#include "world/rules.h"
#include "world/world.h"

#include <cmath>

namespace failsafe {

namespace {

constexpr float kShotCooldown = 30.0f;     // ticks
constexpr float kFiringImageUntil = 25.0f; // cooldown left while the weapon shows its flash
constexpr float kShotLength = 20.0f;
constexpr float kShotDamage = 27.0f;
constexpr float kUseReach = 0.7f;
constexpr float kSideStepAngle = kHalfPi;
constexpr float kThrust = 0.4f;
constexpr float kVelocityDamping = 8.0f;
constexpr float kDeathFadeRate = 3.75f; // brightness per second
constexpr std::int32_t kSelfDestructStage = 2;

void addDirection(Vec2& sum, const Vec2& step) {
    sum.x += step.x;
    sum.y += step.y;
}

} // namespace

bool Game::updatePlaying(float dt) {
    // Monsters, shots and collisions see the player where he stands at the start of
    // the frame.
    world->actors[0]->position = position;
    for (std::int32_t i = 1; i < world->actorCount; ++i) {
        world->actors[i]->update(i, dt, *world, position);
    }
    soundCues.listenToCreatures(*world, position, dt);
    world->updateDoors(dt * kTicksPerSecond);

    input->poll(*platform);
    const std::int32_t mouseMotion = input->motionX();
    if (health > 0.0f) {
        updateWeapon(dt);
        useSquareAhead();
        steer(dt, mouseMotion);
    } else {
        fadeOutAfterDeath(dt);
    }

    // Momentum carries on after death until it has damped away.
    velocity.x = velocity.x / (dt * kVelocityDamping + 1.0f);
    velocity.y = velocity.y / (dt * kVelocityDamping + 1.0f);
    angularVelocity = angularVelocity / (dt * kAngularDamping + 1.0f);
    position.x += velocity.x * dt * kIntegrationRate;
    position.y += velocity.y * dt * kIntegrationRate;
    angle += angularVelocity * dt * kIntegrationRate;

    world->moveWithCollision(position, velocity, kBodySize, 0);
    renderer->renderFrame(*platform, position, angle, firing);
    return true;
}

void Game::updateWeapon(float dt) {
    if (fireCooldown <= 0.0f && input->firstButtonDown()) {
        world->events.add(GameEvent::ShotFired, position);
        firing = true;
        fireCooldown = kShotCooldown;
        const Vec2 ahead = viewDirection(angle);
        const Vec2 end{position.x + kShotLength * ahead.x, position.y + kShotLength * ahead.y};
        world->fireShot(position, end, kShotDamage);
    }
    if (fireCooldown < kFiringImageUntil) {
        firing = false;
    }
    if (fireCooldown > 0.0f) {
        fireCooldown -= dt * kTicksPerSecond;
    }
}

void Game::useSquareAhead() {
    if (keyDown(VkSpace)) {
        const Vec2 ahead = viewDirection(angle);
        world->useAt(truncToInt(position.x + kUseReach * ahead.x),
                     truncToInt(position.y + kUseReach * ahead.y));
    }
    // Throwing the self-destruct switch costs the player his life.
    if (world->radioIndex >= kSelfDestructStage) {
        health = 0.0f;
    }
}

void Game::steer(float dt, std::int32_t mouseMotion) {
    Vec2 direction{0.0f, 0.0f};
    const bool left = keyDown(VkA);
    const bool right = keyDown(VkD);
    // Held together the side steps cancel. Their two vectors do not quite sum to zero
    // in floats, and normalising that residue would give a full-speed step backward,
    // so neither is added.
    if (left && !right) {
        addDirection(direction, viewDirection(angle + kSideStepAngle));
    }
    if (right && !left) {
        addDirection(direction, viewDirection(angle - kSideStepAngle));
    }
    // Mouse to the right turns to the right, toward smaller angles.
    angularVelocity -= static_cast<float>(mouseMotion) * kTurnPerCount;
    const Vec2 ahead = viewDirection(angle);
    if (keyDown(VkW)) {
        addDirection(direction, ahead);
    }
    if (keyDown(VkS)) {
        direction.x -= ahead.x;
        direction.y -= ahead.y;
    }
    // Normalised, so that a diagonal is no faster than a straight line.
    normalize2(direction);
    velocity.x += direction.x * dt * kThrust;
    velocity.y += direction.y * dt * kThrust;
}

void Game::fadeOutAfterDeath(float dt) {
    brightness -= dt * kDeathFadeRate;
    if (brightness <= 0.0f) {
        brightness = 0.0f;
    }
    renderer->setBrightness(*platform, brightness);
}

} // namespace failsafe
