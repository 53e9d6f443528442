#pragma once

#include "world/vector_math.h"

#include <array>
#include <cstdint>

namespace failsafe {

// What happened in a frame that a player would hear. Reported where the state it
// names changes; nothing in the game reads them back, so they never steer a frame.
enum class GameEvent : std::uint8_t {
    ShotFired,
    MonsterHit,
    MonsterDying, // the hit that takes the last of its health
    MonsterGrowl,
    DoorOpening,
    DoorClosing,
    DoorShut, // a closing door come to rest
    DoorRefused,
    SwitchThrown,
    PowerRestored,
    RadioMessage,
    PdaSlideIn,
    PdaSlideOut,
    CharacterTyped,
    SelfDestruct,
};

struct GameEventRecord {
    GameEvent event = GameEvent::ShotFired;
    Vec2 where{};          // a map position, or a square's corner when onSquare
    bool onSquare = false; // doors and switches happen to a whole square
};

// The events of one frame in a fixed table: nothing is allocated while the game
// runs. Past its capacity further events of the frame are dropped.
class GameEventList {
public:
    static constexpr std::int32_t kCapacity = 64;

    void clear() { count = 0; }
    void add(GameEvent event, const Vec2& where) { append({event, where, false}); }
    void addAtSquare(GameEvent event, std::int32_t cellIndex, std::int32_t gridSize) {
        append({event,
                Vec2{static_cast<float>(cellIndex % gridSize), static_cast<float>(cellIndex / gridSize)},
                true});
    }

    std::int32_t size() const { return count; }
    const GameEventRecord& operator[](std::int32_t i) const { return records[static_cast<std::size_t>(i)]; }
    bool contains(GameEvent event) const {
        for (std::int32_t i = 0; i < count; ++i) {
            if (records[static_cast<std::size_t>(i)].event == event) {
                return true;
            }
        }
        return false;
    }

private:
    void append(const GameEventRecord& record) {
        if (count < kCapacity) {
            records[static_cast<std::size_t>(count)] = record;
            ++count;
        }
    }

    std::array<GameEventRecord, kCapacity> records{};
    std::int32_t count = 0;
};

} // namespace failsafe
