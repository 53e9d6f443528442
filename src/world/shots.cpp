#include "world/rules.h"
#include "world/world.h"

namespace failsafe {

namespace {

// Ticks of hit picture; shots pass the actor until it has run out.
constexpr float kHitPictureTicks = 10.0f;

} // namespace

bool World::shotHitsActor(const Vec2& origin, const Vec2& segmentEnd, std::int32_t actorIndex) const {
    const Vec2& centre = actors[actorIndex]->position;
    Vec2 hitPoint;
    float texU = 0.0f;
    return segmentEntersBox(origin, segmentEnd, centre.x - kBodyHalfSide, centre.y - kBodyHalfSide, kBodySize,
                            kBodySize, hitPoint, texU);
}

// A corpse still takes shots, silently; the player's own record is never a target
// that cries out.
void World::reportHit(const Actor& actor, std::int32_t actorIndex, float damage) {
    if (actorIndex == 0 || actor.health <= 0.0f) {
        return;
    }
    events.add(actor.health - damage <= 0.0f ? GameEvent::MonsterDying : GameEvent::MonsterHit,
               actor.position);
}

void World::fireShot(const Vec2& origin, const Vec2& end, float damage) {
    StepHit nearest;
    probes.forget();
    for (std::int32_t k = 0; k < kWalkSteps; ++k) {
        Vec2 sample;
        lerp2(origin, end, static_cast<float>(k) * kWalkStepFraction, sample);
        std::int32_t column = 0;
        std::int32_t row = 0;
        squareOf(sample, column, row);

        // Actors are struck only up to this step's sample, or up to the face that
        // stops the shot, so nothing behind a wall is reached.
        const bool metFace = probeBlock(origin, end, column, row, solidBlock(column, row), probes, nearest);
        const Vec2 segmentEnd = metFace ? nearest.point : sample;
        for (std::int32_t i = 0; i < actorCount; ++i) {
            Actor& actor = *actors[i];
            if (actor.hitTimer <= 0.0f && shotHitsActor(origin, segmentEnd, i)) {
                reportHit(actor, i, damage);
                actor.health -= damage;
                actor.hitTimer = kHitPictureTicks;
            }
        }

        if (!nearest.found()) {
            continue;
        }
        if (!letsWalkPass(nearest.cellIndex)) {
            return;
        }
        probes.forget();
        probes.take(nearest.cellIndex);
        nearest = StepHit{};
    }
}

} // namespace failsafe
