/*
 * Checks a game after each frame against fixed rules and against a snapshot of the last frame that
 * passed. Player, actors and doors are tested in that order, and in frames that do not play,
 * positions and doors must also equal the snapshot. The first broken rule ends the check with its
 * text in failure, which must come in empty because the helpers read an empty string as a pass.
 * The snapshot is replaced only after all the tests, as they need the older values.
 */
#include "replay/soak.h"
#include "world/rules.h"

#include <cmath>

namespace failsafe {

namespace {

// Doors pass their limits by up to 3 closure units for one update at the longest
// frame; anything beyond that is a fault.
constexpr float kLowestClosure = 17.0f;
// The message in checkDoors spells these bounds out as 17..258, so a change here needs one there.
constexpr float kHighestClosure = 258.0f;
// A closing door that holds for someone in the doorway takes its step back, which
// need not land on the very same float.
constexpr float kClosureSlack = 0.001f;

bool isFinite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The upper edge is excluded: a coordinate equal to kGridSize would fall in a cell past the last
// one. NaN fails too, since every comparison with it is false.
bool isOnGrid(const Vec2& v) {
    constexpr float size = static_cast<float>(kGridSize);
    return v.x >= 0.0f && v.x < size && v.y >= 0.0f && v.y < size;
}

// Relies on Playing having the lowest value and PdaClosing the highest; a mode added outside that
// range would be reported as a failure.
bool isGameMode(GameMode mode) {
    const auto value = static_cast<std::int32_t>(mode);
    return value >= static_cast<std::int32_t>(GameMode::Playing) &&
           value <= static_cast<std::int32_t>(GameMode::PdaClosing);
}

// A pattern with a single conversion leaves b unused. Text beyond 159 characters is cut off.
std::string format(const char* pattern, double a, double b = 0.0) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

std::string describeVec(const Vec2& v) {
    return format("(%.9g, %.9g)", static_cast<double>(v.x), static_cast<double>(v.y));
}

// Cells are numbered row by row: on a grid 64 wide, index 130 would be given as (2, 2).
std::string describeDoor(std::int32_t door, std::int32_t cellIndex) {
    return "door " + std::to_string(door) + " at (" + std::to_string(cellIndex % kGridSize) + ", " +
           std::to_string(cellIndex / kGridSize) + ")";
}

// The slack applies to the open limit only; the closed limit is exact.
bool isWithinLimits(float closure) {
    return closure >= kDoorOpen - kClosureSlack && closure <= kDoorClosed;
}

// The rules every door obeys after any update, apart from the limits.
bool checkDoorState(const DoorRecord& door, float closure, std::string& problem) {
    // The messages repeat the speeds and the longest hold time as plain numbers, so they must
    // follow the constants.
    if (door.speed != kDoorOpeningSpeed && door.speed != 0 && door.speed != kDoorClosingSpeed) {
        problem = "speed " + std::to_string(door.speed) + " is none of -2, 0, 2";
    } else if (door.openTimer < 0 || door.openTimer > kDoorHoldFrames) {
        problem = "openTimer " + std::to_string(door.openTimer) + " is outside 0..150";
    } else if (door.speed == 0 && (closure != kDoorClosed || door.openTimer != 0)) {
        // Speed 0 is allowed only for a fully closed door with no time left, so a door waiting
        // open must keep a speed other than 0.
        problem = format("rests (speed 0) at closure %.9g", static_cast<double>(closure)) +
                  " with openTimer " + std::to_string(door.openTimer);
    } else if (door.speed != 0 && door.openTimer < 1) {
        // Negative timers were caught above, so the value here can only be 0.
        problem = "moves with openTimer 0";
    } else if (door.locked != 0 && door.speed != 0) {
        problem = "is locked yet moves";
    }
    return problem.empty();
}

} // namespace

// The world moves only in frames that play: not in the frame that opens the PDA,
// nor in those that show it, nor in the one that returns to play.
bool worldMovedIn(GameMode before, GameMode after) {
    return before == GameMode::Playing && after == GameMode::Playing;
}

// The actor count is kept for the whole run, while the rest of the reference is renewed after each
// frame that passes.
SoakChecker::SoakChecker(const Game& game) : startActorCount(game.world->actorCount) {
    remember(game);
}

bool SoakChecker::check(const Game& game, GameMode modeBefore, std::string& failure) {
    const World& world = *game.world;
    const bool worldMoved = worldMovedIn(modeBefore, game.mode);
    // The order matters: checkActors confirms the actor count before checkStandingStill uses it to
    // walk the remembered positions.
    const bool passed = checkPlayer(game, failure) && checkActors(world, failure) &&
                        checkDoors(world, worldMoved, failure) &&
                        (worldMoved || checkStandingStill(game, failure));
    if (passed) {
        constexpr float size = static_cast<float>(kGridSize);
        const Vec2& p = game.position;
        // The distance to the nearest of the four sides: on a grid of 64, a player at (3.5, 10)
        // gives the least of 3.5, 60.5, 10 and 54, so 3.5. The position before the first frame is
        // not counted.
        edgeDistance =
            std::fmin(edgeDistance, std::fmin(std::fmin(p.x, size - p.x), std::fmin(p.y, size - p.y)));
        remember(game);
    }
    return passed;
}

bool SoakChecker::checkPlayer(const Game& game, std::string& failure) const {
    if (!isGameMode(game.mode)) {
        failure = "mode " + std::to_string(static_cast<std::int32_t>(game.mode)) + " is no game mode";
    } else if (!isFinite(game.position) || !isFinite(game.velocity)) {
        // Tested before the grid, because NaN would otherwise be reported as a player off the
        // grid.
        failure = "player position " + describeVec(game.position) + " or velocity " +
                  describeVec(game.velocity) + " is not finite";
    } else if (!std::isfinite(game.angle) || !std::isfinite(game.angularVelocity)) {
        failure = format("player angle %.9g or angular velocity %.9g is not finite",
                         static_cast<double>(game.angle), static_cast<double>(game.angularVelocity));
    } else if (!isOnGrid(game.position)) {
        failure = "player at " + describeVec(game.position) + " is off the grid";
    } else if (!std::isfinite(game.health) || !std::isfinite(game.brightness)) {
        failure = format("health %.9g or brightness %.9g is not finite", static_cast<double>(game.health),
                         static_cast<double>(game.brightness));
    } else if (!std::isfinite(game.fadeLevel) || !std::isfinite(game.slidePosition)) {
        failure = format("fade level %.9g or slide position %.9g is not finite",
                         static_cast<double>(game.fadeLevel), static_cast<double>(game.slidePosition));
    }
    return failure.empty();
}

bool SoakChecker::checkActors(const World& world, std::string& failure) const {
    // Compared before the loop, which relies on the count to index the actors.
    if (world.actorCount != startActorCount) {
        failure =
            "actorCount is " + std::to_string(world.actorCount) + ", was " + std::to_string(startActorCount);
        return false;
    }
    for (std::int32_t i = 0; i < world.actorCount; ++i) {
        const Actor& actor = *world.actors[i];
        const std::string name = i == 0 ? "the player's record" : "monster " + std::to_string(i);
        if (!isFinite(actor.position) || !isFinite(actor.velocity) || !std::isfinite(actor.health)) {
            failure = name + " at " + describeVec(actor.position) + " has a figure that is not finite";
        } else if (!isOnGrid(actor.position)) {
            failure = name + " at " + describeVec(actor.position) + " is off the grid";
        }
        if (!failure.empty()) {
            return false;
        }
    }
    return true;
}

bool SoakChecker::checkDoors(const World& world, bool worldMoved, std::string& failure) const {
    for (std::int32_t i = 0; i < world.doorCount; ++i) {
        const DoorRecord& door = world.doors[i];
        const float closure = world.cells[door.cellIndex].doorClosure;
        std::string problem;
        // NaN needs its own test, as it would pass both comparisons.
        if (!std::isfinite(closure) || closure < kLowestClosure || closure > kHighestClosure) {
            problem = format("closure %.9g is outside 17..258", static_cast<double>(closure));
        } else if (checkDoorState(door, closure, problem) && !isWithinLimits(closure)) {
            // Past a limit only on the update that overshot it, and only in the way it moves.
            const bool wayItMoves = closure < kDoorOpen ? door.speed < 0 : door.speed > 0;
            // A door at kDoorClosed plus 2 may have speed 2, having just overshot while closing,
            // but not speed -2. Below kDoorOpen the signs are reversed.
            if (!wayItMoves) {
                problem = format("is past its limit at closure %.9g", static_cast<double>(closure)) +
                          " with speed " + std::to_string(door.speed);
            } else if (worldMoved && !isWithinLimits(lastDoors[i].closure)) {
                // Counted only when the world moved: a door that overshot just before the PDA
                // opened keeps that closure, rightly, through all the frames that do not play.
                problem = format("stayed past its limit for a second update (closure %.9g, then %.9g)",
                                 static_cast<double>(lastDoors[i].closure), static_cast<double>(closure));
            }
        }
        if (!problem.empty()) {
            failure = describeDoor(i, door.cellIndex) + " " + problem;
            return false;
        }
    }
    return true;
}

bool SoakChecker::checkStandingStill(const Game& game, std::string& failure) const {
    const World& world = *game.world;
    // Compared exactly, with no tolerance, since a value nobody wrote to equals its copy bit for
    // bit.
    if (game.position.x != lastPosition.x || game.position.y != lastPosition.y) {
        failure = "the player moved from " + describeVec(lastPosition) + " to " + describeVec(game.position) +
                  " in a frame that does not play";
        return false;
    }
    for (std::int32_t i = 0; i < world.actorCount; ++i) {
        const Vec2& p = world.actors[i]->position;
        if (p.x != lastActorPositions[i].x || p.y != lastActorPositions[i].y) {
            failure = "actor " + std::to_string(i) + " moved in a frame that does not play";
            return false;
        }
    }
    for (std::int32_t i = 0; i < world.doorCount; ++i) {
        const DoorRecord& door = world.doors[i];
        const DoorSnapshot& last = lastDoors[i];
        // Speed and timer are compared as well, so a hold time that runs on while the door stands
        // still is caught.
        if (world.cells[door.cellIndex].doorClosure != last.closure || door.speed != last.speed ||
            door.openTimer != last.openTimer) {
            failure = describeDoor(i, door.cellIndex) + " changed in a frame that does not play";
            return false;
        }
    }
    return true;
}

// Fills only the entries below the current counts, which must fit kMaxActors and kMaxDoors.
void SoakChecker::remember(const Game& game) {
    const World& world = *game.world;
    lastPosition = game.position;
    for (std::int32_t i = 0; i < world.actorCount; ++i) {
        lastActorPositions[i] = world.actors[i]->position;
    }
    for (std::int32_t i = 0; i < world.doorCount; ++i) {
        const DoorRecord& door = world.doors[i];
        // The closure is kept in the door's cell, the speed and timer in its record, so the
        // snapshot joins the two.
        lastDoors[i] = {world.cells[door.cellIndex].doorClosure, door.speed, door.openTimer};
    }
}

} // namespace failsafe
