#include "replay/soak.h"

#include "replay/replay_script.h"
#include "world/rules.h"

#include <cmath>
#include <memory>

namespace failsafe {

namespace {

// Doors pass their limits by up to 3 closure units for one update at the longest
// frame; anything beyond that is a fault.
constexpr float kLowestClosure = 17.0f;
constexpr float kHighestClosure = 258.0f;
// A closing door that holds for someone in the doorway takes its step back, which
// need not land on the very same float.
constexpr float kClosureSlack = 0.001f;

struct KeyChance {
    std::int32_t virtualKey;
    std::int32_t percent; // of input spans that hold it
};

// Escape is drawn apart from these, since it changes the mode.
constexpr std::array<KeyChance, 10> kKeyChances{{
    {VkW, 45},
    {VkA, 20},
    {VkS, 15},
    {VkD, 20},
    {VkSpace, 25},
    {VkReturn, 15},
    {VkUp, 12},
    {VkDown, 12},
    {VkLeft, 12},
    {VkRight, 12},
}};

// One stretch of frames with the same keys, button, frame time and mouse speed.
struct InputSpan {
    ReplayCommand keys;
    ReplayCommand button;
    ReplayCommand frameTime;
    std::int32_t mousePerFrame = 0;
    std::int32_t frames = 1;
};

double randomFrameTime(SoakRandom& random) {
    const std::int32_t roll = random.below(100);
    if (roll < 55) {
        return 1.0 / 60.0;
    }
    if (roll < 65) {
        return 1.0 / 30.0;
    }
    if (roll < 75) {
        return 0.1; // longer than the game's clamp
    }
    if (roll < 90) {
        return random.unit() * 0.1;
    }
    if (roll < 95) {
        return 0.0;
    }
    return random.unit() * 0.001;
}

std::int32_t randomMouseSpeed(SoakRandom& random) {
    const std::int32_t roll = random.below(100);
    if (roll < 30) {
        return 0;
    }
    if (roll < 80) {
        return random.between(-20, 20);
    }
    if (roll < 95) {
        return random.between(-200, 200);
    }
    return random.between(-10000, 10000);
}

// Escape mostly as a short tap, so that the PDA opens or closes once; now and then
// held, so that it flips back and forth. It comes more often while the PDA is
// shown, so that most frames are played.
bool pressesEscape(SoakRandom& random, GameMode mode) {
    switch (mode) {
    case GameMode::Playing:
        return random.chance(4);
    case GameMode::PdaShown:
        return random.chance(25);
    case GameMode::PdaOpening:
    case GameMode::PdaClosing:
        return random.chance(10);
    }
    return false;
}

std::int32_t randomSpanLength(SoakRandom& random, bool escape) {
    if (escape && random.chance(90)) {
        return random.between(1, 3);
    }
    return random.chance(90) ? random.between(1, 60) : random.between(61, 600);
}

void holdKey(ReplayCommand& keys, std::int32_t virtualKey) {
    keys.keys[keys.keyCount] = virtualKey;
    ++keys.keyCount;
}

InputSpan randomSpan(SoakRandom& random, GameMode mode) {
    InputSpan span;
    span.keys.op = ReplayOp::Keys;
    for (const KeyChance& key : kKeyChances) {
        if (random.chance(key.percent)) {
            holdKey(span.keys, key.virtualKey);
        }
    }
    const bool escape = pressesEscape(random, mode);
    if (escape) {
        holdKey(span.keys, VkEscape);
    }
    span.button.op = ReplayOp::Button;
    span.button.down = random.chance(30);
    span.frameTime.op = ReplayOp::FrameTime;
    span.frameTime.seconds = randomFrameTime(random);
    span.mousePerFrame = randomMouseSpeed(random);
    span.frames = randomSpanLength(random, escape);
    return span;
}

bool isFinite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool isOnGrid(const Vec2& v) {
    constexpr float size = static_cast<float>(kGridSize);
    return v.x >= 0.0f && v.x < size && v.y >= 0.0f && v.y < size;
}

bool isGameMode(GameMode mode) {
    const auto value = static_cast<std::int32_t>(mode);
    return value >= static_cast<std::int32_t>(GameMode::Playing) &&
           value <= static_cast<std::int32_t>(GameMode::PdaClosing);
}

std::string format(const char* pattern, double a, double b = 0.0) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

std::string describeVec(const Vec2& v) {
    return format("(%.9g, %.9g)", static_cast<double>(v.x), static_cast<double>(v.y));
}

std::string describeDoor(std::int32_t door, std::int32_t cellIndex) {
    return "door " + std::to_string(door) + " at (" + std::to_string(cellIndex % kGridSize) + ", " +
           std::to_string(cellIndex / kGridSize) + ")";
}

bool isWithinLimits(float closure) {
    return closure >= kDoorOpen - kClosureSlack && closure <= kDoorClosed;
}

// The world moves only in frames that play: not in the frame that opens the PDA,
// nor in those that show it, nor in the one that returns to play.
bool worldMovedIn(GameMode before, GameMode after) {
    return before == GameMode::Playing && after == GameMode::Playing;
}

// The rules every door obeys after any update, apart from the limits.
bool checkDoorState(const DoorRecord& door, float closure, std::string& problem) {
    if (door.speed != kDoorOpeningSpeed && door.speed != 0 && door.speed != kDoorClosingSpeed) {
        problem = "speed " + std::to_string(door.speed) + " is none of -2, 0, 2";
    } else if (door.openTimer < 0 || door.openTimer > kDoorHoldFrames) {
        problem = "openTimer " + std::to_string(door.openTimer) + " is outside 0..150";
    } else if (door.speed == 0 && (closure != kDoorClosed || door.openTimer != 0)) {
        problem = format("rests (speed 0) at closure %.9g", static_cast<double>(closure)) +
                  " with openTimer " + std::to_string(door.openTimer);
    } else if (door.speed != 0 && door.openTimer < 1) {
        problem = "moves with openTimer 0";
    } else if (door.locked != 0 && door.speed != 0) {
        problem = "is locked yet moves";
    }
    return problem.empty();
}

} // namespace

std::uint64_t SoakRandom::next() {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::int32_t SoakRandom::below(std::int32_t count) {
    return static_cast<std::int32_t>(next() % static_cast<std::uint64_t>(count));
}

std::int32_t SoakRandom::between(std::int32_t low, std::int32_t high) {
    return low + below(high - low + 1);
}

bool SoakRandom::chance(std::int32_t percent) {
    return below(100) < percent;
}

double SoakRandom::unit() {
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

SoakChecker::SoakChecker(const Game& game) : startActorCount(game.world->actorCount) {
    remember(game);
}

bool SoakChecker::check(const Game& game, GameMode modeBefore, std::string& failure) {
    const World& world = *game.world;
    const bool worldMoved = worldMovedIn(modeBefore, game.mode);
    const bool passed = checkPlayer(game, failure) && checkActors(world, failure) &&
                        checkDoors(world, worldMoved, failure) &&
                        (worldMoved || checkStandingStill(game, failure));
    if (passed) {
        constexpr float size = static_cast<float>(kGridSize);
        const Vec2& p = game.position;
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
        if (!std::isfinite(closure) || closure < kLowestClosure || closure > kHighestClosure) {
            problem = format("closure %.9g is outside 17..258", static_cast<double>(closure));
        } else if (checkDoorState(door, closure, problem) && !isWithinLimits(closure)) {
            // Past a limit only on the update that overshot it, and only in the way it moves.
            const bool wayItMoves = closure < kDoorOpen ? door.speed < 0 : door.speed > 0;
            if (!wayItMoves) {
                problem = format("is past its limit at closure %.9g", static_cast<double>(closure)) +
                          " with speed " + std::to_string(door.speed);
            } else if (worldMoved && !isWithinLimits(lastDoors[i].closure)) {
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
        if (world.cells[door.cellIndex].doorClosure != last.closure || door.speed != last.speed ||
            door.openTimer != last.openTimer) {
            failure = describeDoor(i, door.cellIndex) + " changed in a frame that does not play";
            return false;
        }
    }
    return true;
}

void SoakChecker::remember(const Game& game) {
    const World& world = *game.world;
    lastPosition = game.position;
    for (std::int32_t i = 0; i < world.actorCount; ++i) {
        lastActorPositions[i] = world.actors[i]->position;
    }
    for (std::int32_t i = 0; i < world.doorCount; ++i) {
        const DoorRecord& door = world.doors[i];
        lastDoors[i] = {world.cells[door.cellIndex].doorClosure, door.speed, door.openTimer};
    }
}

SoakOutcome runSoak(std::uint64_t seed, std::int64_t frames, const DataFolder& data) {
    SoakOutcome outcome;
    auto session = std::make_unique<ReplaySession>();
    if (!session->start(data)) {
        outcome.failure = "the game could not start";
        outcome.finalState = session->stateLine();
        return outcome;
    }
    const Game& game = *session->currentGame();
    SoakChecker checker(game);
    SoakRandom random(seed);
    const ReplayOptions options;
    ReplayCommand oneFrame;
    oneFrame.op = ReplayOp::Frames;
    oneFrame.amount = 1;
    ReplayCommand motion;
    motion.op = ReplayOp::Mouse;
    InputSpan span;
    span.frames = 0;
    std::int64_t played = 0;
    while (session->frameCount() < frames) {
        if (span.frames == 0) {
            span = randomSpan(random, game.mode);
            session->execute(span.keys, options, nullptr);
            session->execute(span.button, options, nullptr);
            session->execute(span.frameTime, options, nullptr);
            motion.amount = span.mousePerFrame;
        }
        --span.frames;
        session->execute(motion, options, nullptr);
        const GameMode modeBefore = game.mode;
        session->execute(oneFrame, options, nullptr);
        std::string failure;
        if (session->ended()) {
            failure = "the game ended, though F12 was never held";
        }
        if (!failure.empty() || !checker.check(game, modeBefore, failure)) {
            outcome.failure = "frame " + std::to_string(session->frameCount()) + ": " + failure;
            break;
        }
        played += worldMovedIn(modeBefore, game.mode) ? 1 : 0;
    }
    outcome.framesRun = session->frameCount();
    outcome.passed = outcome.failure.empty();
    char figures[96];
    std::snprintf(figures, sizeof figures, " edge=%.9g played=%lld",
                  static_cast<double>(checker.nearestEdge()), static_cast<long long>(played));
    outcome.finalState = session->stateLine() + figures;
    return outcome;
}

int runSoakCommand(std::uint64_t seed, std::int64_t frames, const DataFolder& data, std::FILE* out,
                   std::FILE* err) {
    const SoakOutcome outcome = runSoak(seed, frames, data);
    if (!outcome.passed) {
        std::fprintf(err, "soak failed: %s\nlast state: %s\n", outcome.failure.c_str(),
                     outcome.finalState.c_str());
        return 1;
    }
    std::fprintf(out, "%s soak=ok\n", outcome.finalState.c_str());
    return 0;
}

} // namespace failsafe
