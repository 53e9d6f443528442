/*
 * Turns game events into sound effects, panned and faded by where the listener stands. Growls
 * begin here: listenToCreatures compares creature distances from frame to frame and adds growl
 * events to the world's list, so it has to run before play is handed that list if they are to
 * sound in the same frame. Play sends events through emit, which places them and logs what the
 * platform was given.
 */
#include "shell/sound_cues.h"

#include <cmath>

namespace failsafe {

namespace {

constexpr float kGrowlStagger = 2.5f; // first growls spread over this many seconds
// Map units a frame: creatures walk one unit a second, about 0.017 a frame at 60.
constexpr float kClosingStep = 0.001f;

struct EffectOfEvent {
    SoundEffect effect;
    bool centred; // the player's own doing, or the whole complex: no direction
};

EffectOfEvent effectOf(GameEvent event) {
    switch (event) {
    case GameEvent::ShotFired:
        return {SoundEffect::Shot, true};
    case GameEvent::MonsterHit:
        return {SoundEffect::Hit, false};
    case GameEvent::MonsterDying:
        return {SoundEffect::Death, false};
    case GameEvent::MonsterGrowl:
        return {SoundEffect::Growl, false};
    case GameEvent::DoorOpening:
        return {SoundEffect::DoorOpen, false};
    case GameEvent::DoorClosing:
        return {SoundEffect::DoorClose, false};
    case GameEvent::DoorShut:
        return {SoundEffect::DoorShut, false};
    case GameEvent::DoorRefused:
        return {SoundEffect::Refused, false};
    case GameEvent::SwitchThrown:
        return {SoundEffect::Switch, false};
    case GameEvent::PowerRestored:
        return {SoundEffect::PowerUp, true};
    case GameEvent::RadioMessage:
        return {SoundEffect::Radio, true};
    case GameEvent::PdaSlideIn:
        return {SoundEffect::PdaIn, true};
    case GameEvent::PdaSlideOut:
        return {SoundEffect::PdaOut, true};
    case GameEvent::CharacterTyped:
        return {SoundEffect::KeyTick, true};
    case GameEvent::SelfDestruct:
        return {SoundEffect::Alarm, true};
    }
    // Reached only by a value outside the cases above; without it such a value would run off the
    // end of the function.
    return {SoundEffect::Shot, true};
}

// A fixed spread in [0, kGrowlStagger) by slot, the same in every run.
float growlStagger(std::int32_t actorIndex) {
    // The unsigned product wraps, and its top byte scatters neighbouring slots: slot 1 gives 158,
    // a wait of about 1.54 seconds, slot 2 gives 60, about 0.59.
    const std::uint32_t mixed = static_cast<std::uint32_t>(actorIndex) * 2654435761u;
    return static_cast<float>(mixed >> 24) * (kGrowlStagger / 256.0f);
}

} // namespace

SoundPlacement placeSound(const Vec2& listener, float angle, const Vec2& source) {
    const float dx = source.x - listener.x;
    const float dy = source.y - listener.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance >= kHearingRange) {
        return {0.0f, 0.0f};
    }
    const float nearness = 1.0f - distance / kHearingRange;
    // Too close to have a bearing, and the division by distance below could be by zero.
    if (distance < 1e-4f) {
        return {0.0f, 1.0f};
    }
    // The view's right hand, a quarter turn clockwise from where it looks: (-y, x).
    const Vec2 ahead = viewDirection(angle);
    // The sine of the bearing: 1 for a source directly to the right, 0 for one straight ahead and
    // equally for one straight behind.
    const float side = (dx * -ahead.y + dy * ahead.x) / distance;
    // Within one unit the pan shrinks with distance, so walking through a source does not flip it
    // from ear to ear: half a unit to the right pans 0.5.
    const float fromCentre = distance < 1.0f ? distance : 1.0f;
    return {side * fromCentre, nearness * nearness};
}

void SoundCues::listenToCreatures(World& world, const Vec2& player, float dt) {
    for (std::int32_t i = 1; i < world.actorCount; ++i) {
        const Actor& creature = *world.actors[i];
        const float dx = player.x - creature.position.x;
        const float dy = player.y - creature.position.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // Leaving range drops the timer too, so a creature that returns starts again with its
        // stagger.
        if (creature.health <= 0.0f || distance > kGrowlRange) {
            growlArmed[i] = false;
            continue;
        }
        // The first frame in range only records a distance, as there is no earlier one to compare
        // with.
        if (!growlArmed[i]) {
            growlArmed[i] = true;
            growlWait[i] = growlStagger(i);
            lastDistance[i] = distance;
            continue;
        }
        // Only a creature that gains on the player growls: one pressed against a
        // wall, or standing at his side, keeps quiet.
        const bool closingIn = distance < lastDistance[i] - kClosingStep;
        lastDistance[i] = distance;
        // The wait runs down even while the creature stands still, so it may growl as soon as it
        // next closes in.
        growlWait[i] -= dt;
        if (closingIn && growlWait[i] <= 0.0f) {
            world.events.add(GameEvent::MonsterGrowl, creature.position);
            growlWait[i] = kGrowlInterval;
        }
    }
}

void SoundCues::play(const GameEventList& events, const Vec2& listener, float angle, Platform& platform) {
    count = 0;
    const bool refusedNow = events.contains(GameEvent::DoorRefused);
    for (std::int32_t i = 0; i < events.size(); ++i) {
        const GameEventRecord& record = events[i];
        if (record.event == GameEvent::DoorRefused && refusalHeld) {
            continue;
        }
        const EffectOfEvent sound = effectOf(record.event);
        emit(sound.effect, record, listener, angle, sound.centred, platform);
        if (record.event == GameEvent::SelfDestruct) {
            emit(SoundEffect::Explosion, record, listener, angle, true, platform);
        }
    }
    // Updated after the loop, so refusals within one frame are treated alike; a call without any
    // lets the next one buzz again.
    refusalHeld = refusedNow;
}

void SoundCues::emit(SoundEffect effect, const GameEventRecord& record, const Vec2& listener, float angle,
                     bool centred, Platform& platform) {
    const Vec2 source = record.onSquare ? Vec2{record.where.x + 0.5f, record.where.y + 0.5f} : record.where;
    const SoundPlacement placement = centred ? SoundPlacement{} : placeSound(listener, angle, source);
    // SelfDestruct emits twice, so a full event list can exceed the log. What is dropped here is
    // neither played nor logged.
    if (placement.volume <= 0.0f || count >= kCapacity) {
        return;
    }
    platform.playSound(effect, placement.pan, placement.volume);
    sounds[static_cast<std::size_t>(count)] = {effect, record.where, record.onSquare, placement};
    ++count;
}

} // namespace failsafe
