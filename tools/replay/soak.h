#pragma once

#include "platform/data_folder.h"
#include "replay/replay_script.h"
#include "shell/game.h"
#include "world/world.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace failsafe {

// splitmix64: small, fast and fully defined by its integer arithmetic, so that a seed
// gives the same run with every compiler and standard library.
class SoakRandom {
public:
    explicit SoakRandom(std::uint64_t seed) : state(seed) {}

    std::uint64_t next();
    // 0 to count - 1; count must be above 0.
    std::int32_t below(std::int32_t count);
    // low to high, both included.
    std::int32_t between(std::int32_t low, std::int32_t high);
    bool chance(std::int32_t percent);
    // 0 (included) to 1 (excluded), from the top 53 bits.
    double unit();

private:
    std::uint64_t state;
};

// One stretch of frames with the same keys, button, frame time and mouse speed.
struct InputSpan {
    ReplayCommand keys;
    ReplayCommand button;
    ReplayCommand frameTime;
    std::int32_t mousePerFrame = 0;
    std::int32_t frames = 1;
};

// The next stretch of random input for a game in the given mode (soak_input.cpp).
InputSpan randomSpan(SoakRandom& random, GameMode mode);

// The world moves only in frames that play: not in the frame that opens the PDA,
// nor in those that show it, nor in the one that returns to play.
bool worldMovedIn(GameMode before, GameMode after);

// Watches a running game from frame to frame for states no input may lead to.
class SoakChecker {
public:
    // Takes the game as it stands before the first frame as the reference.
    explicit SoakChecker(const Game& game);

    // After one frame that began in modeBefore: false with the first broken rule in
    // failure.
    bool check(const Game& game, GameMode modeBefore, std::string& failure);

    // The least distance from the grid's edge at which the player has stood.
    float nearestEdge() const { return edgeDistance; }

private:
    struct DoorSnapshot {
        float closure = 0.0f;
        std::int32_t speed = 0;
        std::int32_t openTimer = 0;
    };

    bool checkPlayer(const Game& game, std::string& failure) const;
    bool checkActors(const World& world, std::string& failure) const;
    bool checkDoors(const World& world, bool worldMoved, std::string& failure) const;
    bool checkStandingStill(const Game& game, std::string& failure) const;
    void remember(const Game& game);

    std::int32_t startActorCount = 0;
    Vec2 lastPosition{};
    std::array<Vec2, kMaxActors> lastActorPositions{};
    std::array<DoorSnapshot, kMaxDoors> lastDoors{};
    float edgeDistance = static_cast<float>(kGridSize);
};

struct SoakOutcome {
    bool passed = false;
    std::string failure;    // with the frame number, when not passed
    std::string finalState; // the state line, the player's nearest approach to the edge
    std::int64_t framesRun = 0;
};

// Plays the level in the data folder for the given number of frames of random input
// drawn from seed, checking the game after every frame; stops at the first failure.
SoakOutcome runSoak(std::uint64_t seed, std::int64_t frames, const DataFolder& data);

// runSoak for the command line: the final line ending in "soak=ok" to out and exit
// code 0, or the failure to err and exit code 1.
int runSoakCommand(std::uint64_t seed, std::int64_t frames, const DataFolder& data, std::FILE* out,
                   std::FILE* err);

} // namespace failsafe
