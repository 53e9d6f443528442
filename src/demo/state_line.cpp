/*
 * Condenses a game into one line of text: the frame count, the player's own values from the game,
 * and two totals counted afresh from the world on every call. Nothing is changed or kept between
 * calls.
 */
#include "demo/state_line.h"

#include "world/world.h"

#include <cstdio>

namespace failsafe {

namespace {

std::int32_t seenSquares(const World& world) {
    std::int32_t count = 0;
    for (const Cell& cell : world.cells) {
        count += cell.seen != 0 ? 1 : 0;
    }
    return count;
}

// Slot 0 is the player's own record.
std::int32_t monstersAlive(const World& world) {
    std::int32_t count = 0;
    // Starts at 1 so the player is not counted: an actorCount of 3 checks slots 1 and 2.
    for (std::int32_t i = 1; i < world.actorCount; ++i) {
        count += world.actors[i]->health > 0.0f ? 1 : 0;
    }
    return count;
}

} // namespace

std::string gameStateLine(const Game* game, std::int64_t frames) {
    if (game == nullptr) {
        return "frame=" + std::to_string(frames);
    }
    const World& world = *game->world;
    char line[512];
    // Nine significant digits are enough to tell any two floats apart, so differing states print
    // differently. Text past 511 characters would be cut, not overrun.
    std::snprintf(line, sizeof line,
                  "frame=%lld mode=%d x=%.9g y=%.9g angle=%.9g health=%.9g brightness=%.9g radioIndex=%d "
                  "objectiveIndex=%d radioPending=%d seen=%d monstersAlive=%d",
                  static_cast<long long>(frames), static_cast<int>(game->mode),
                  static_cast<double>(game->position.x), static_cast<double>(game->position.y),
                  static_cast<double>(game->angle), static_cast<double>(game->health),
                  static_cast<double>(game->brightness), world.radioIndex, world.objectiveIndex,
                  static_cast<int>(world.radioPending), seenSquares(world), monstersAlive(world));
    return line;
}

} // namespace failsafe
