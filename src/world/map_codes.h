#pragma once

#include <cstdint>

namespace failsafe {

// The level file's byte per square, row by row: byte y * 128 + x is square (x, y).
// Every other value is void.
enum MapCode : std::uint8_t {
    VoidCode = 0,
    FloorCode = 32,
    MonsterCode = 64, // floor with a monster standing on it
    Wall1Code = 127,
    Wall2Code = 255,
    EmergencyPowerCode = 180,
    SelfDestructCode = 181,
    DoorAlongXCode = 200, // the slab runs along x, across the middle of the square
    DoorAlongYCode = 201,
    LockedDoorAlongXCode = 202, // locked until the emergency power is back
    LockedDoorAlongYCode = 203,
};

inline constexpr bool isDoorCode(std::uint8_t code) {
    return code >= DoorAlongXCode && code <= LockedDoorAlongYCode;
}

inline constexpr bool isSwitchCode(std::uint8_t code) {
    return code == EmergencyPowerCode || code == SelfDestructCode;
}

} // namespace failsafe
