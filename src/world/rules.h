#pragma once

#include <cstdint>

namespace failsafe {

// The game's clock: fades, slides, cooldowns and doors count in ticks of 1/75 second.
inline constexpr float kTicksPerSecond = 75.0f;
inline constexpr float kSecondsPerTick = 0.013333334f;

// The health every actor starts with, the player and each monster alike.
inline constexpr float kFullHealth = 100.0f;

// Every actor's body, the player's and the monsters', is a square of this side; the
// same square is what shots strike.
inline constexpr float kBodySize = 0.6f;
inline constexpr float kBodyHalfSide = 0.3f;

// View rays and shots walk from their origin toward their end in 20 steps of 1/20.
inline constexpr std::int32_t kWalkSteps = 20;
inline constexpr float kWalkStepFraction = 0.05f;

// The door rule. A door's closure runs from 255 (closed) down to 19.99 (open); it
// opens at 2 closure units per tick and closes at 2, tested a whole tick ahead
// against 20 and 255, stays fully open for 150 door updates (frames, not ticks), and
// bodies pass it once its closure is 50 or less.
inline constexpr float kDoorClosed = 255.0f;
inline constexpr float kDoorOpen = 19.99f;
inline constexpr float kDoorOpenLimit = 20.0f;
inline constexpr std::int32_t kDoorOpeningSpeed = -2;
inline constexpr std::int32_t kDoorClosingSpeed = 2;
inline constexpr std::int32_t kDoorHoldFrames = 150;
inline constexpr float kDoorPassableClosure = 50.0f;

// The player's motion. Velocities are kept per 1/60 second; each mouse count adds
// kTurnPerCount to the turning speed, which is divided by 1 + dt x kAngularDamping
// every frame.
inline constexpr float kIntegrationRate = 60.0f;
inline constexpr float kTurnPerCount = 0.004f;
inline constexpr float kAngularDamping = 32.0f;
// What one mouse count turns the view in all once the turn has died away, whatever
// the frame rate: the sum of the shrinking steps, kTurnPerCount x 60 / 32 radian.
inline constexpr double kViewTurnPerCount =
    static_cast<double>(kTurnPerCount) * kIntegrationRate / kAngularDamping;

} // namespace failsafe
