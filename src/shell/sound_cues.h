#pragma once

#include "platform/platform.h"
#include "platform/sound_effect.h"
#include "world/game_events.h"
#include "world/vector_math.h"
#include "world/world.h"

#include <array>
#include <cstdint>

namespace failsafe {

// Sources this far away or farther are not heard.
inline constexpr float kHearingRange = 24.0f;
// Creatures growl as they close in from this near, each at most this often.
inline constexpr float kGrowlRange = 10.0f;
inline constexpr float kGrowlInterval = 4.0f; // seconds

struct SoundPlacement {
    float pan = 0.0f;    // -1 full left, 0 centre, 1 full right
    float volume = 1.0f; // 0 to 1
};

// Where a source at `source` sounds to a listener at `listener` facing `angle`:
// panned by its bearing from the view, fading with distance to nothing at
// kHearingRange. Sources in the listener's own square drift to the centre.
SoundPlacement placeSound(const Vec2& listener, float angle, const Vec2& source);

struct PlayedSound {
    SoundEffect effect = SoundEffect::Shot;
    Vec2 where{};          // as the event gave it
    bool onSquare = false; // where is a square's corner
    SoundPlacement placement{};
};

// Turns a frame's events into effects on the platform. Its own state (growl
// timers, a held refusal) is an observer's and never feeds back into the game.
class SoundCues {
public:
    static constexpr std::int32_t kCapacity = GameEventList::kCapacity;

    // Reports a growl for each living creature that walks toward the player from
    // within kGrowlRange, at most one every kGrowlInterval seconds each, the first
    // ones staggered so that a pack does not growl as one.
    void listenToCreatures(World& world, const Vec2& player, float dt);
    // Plays the frame's events for a listener at `listener` facing `angle`.
    void play(const GameEventList& events, const Vec2& listener, float angle, Platform& platform);

    // What play gave the platform in the last frame, in order.
    std::int32_t playedCount() const { return count; }
    const PlayedSound& played(std::int32_t i) const { return sounds[static_cast<std::size_t>(i)]; }

private:
    void emit(SoundEffect effect, const GameEventRecord& record, const Vec2& listener, float angle,
              bool centred, Platform& platform);

    std::array<PlayedSound, kCapacity> sounds{};
    std::int32_t count = 0;
    std::array<float, kMaxActors> growlWait{};
    std::array<bool, kMaxActors> growlArmed{}; // in range since the last frame
    std::array<float, kMaxActors> lastDistance{};
    // Space held against a locked door buzzes once, not every frame.
    bool refusalHeld = false;
};

} // namespace failsafe
