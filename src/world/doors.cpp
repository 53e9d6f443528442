#include "world/world.h"

namespace failsafe {

namespace {

constexpr std::int32_t kOpeningSpeed = -2;
constexpr std::int32_t kClosingSpeed = 2;
constexpr float kClosedClosure = 255.0f;
constexpr float kOpenLimit = 20.0f;
constexpr float kOpenClosure = 19.99f;
// Below this closure a closing door still waits for anyone in its way.
constexpr float kDoorwayClearClosure = 50.0f;
// The doorway reaches 0.3 beyond the door's square on every side, the half side of
// a body: from cx - 0.3 to cx + 1.3.
constexpr float kDoorwayMargin = 0.3f;
constexpr float kDoorwayFarEdge = 1.3f;
// Door updates (frames, not ticks) a door stays fully open.
constexpr std::int32_t kOpenFrames = 150;

DoorRecord* findDoor(World& world, std::int32_t cellIndex) {
    for (std::int32_t i = 0; i < world.doorCount; ++i) {
        if (world.doors[i].cellIndex == cellIndex) {
            return &world.doors[i];
        }
    }
    return nullptr;
}

SwitchRecord* findSwitch(World& world, std::int32_t cellIndex) {
    for (std::int32_t i = 0; i < world.switchCount; ++i) {
        if (world.switches[i].cellIndex == cellIndex) {
            return &world.switches[i];
        }
    }
    return nullptr;
}

void restoreEmergencyPower(World& world, std::int32_t cellIndex) {
    world.events.addAtSquare(GameEvent::PowerRestored, cellIndex, kGridSize);
    world.events.addAtSquare(GameEvent::RadioMessage, cellIndex, kGridSize);
    world.radioIndex = 1;
    world.radioPending = 1;
    world.objectiveIndex = 1;
    for (std::int32_t i = 0; i < world.doorCount; ++i) {
        DoorRecord& door = world.doors[i];
        if (door.locked == 1) {
            door.locked = 0;
            world.cells[door.cellIndex].textureId = Door3;
        }
    }
}

void startSelfDestruct(World& world, std::int32_t cellIndex) {
    world.events.addAtSquare(GameEvent::SelfDestruct, cellIndex, kGridSize);
    world.events.addAtSquare(GameEvent::RadioMessage, cellIndex, kGridSize);
    world.objectiveIndex = 2;
    world.radioPending = 1;
    world.radioIndex = 2;
}

void throwSwitch(World& world, Cell& cell, SwitchRecord& lever) {
    cell.textureId = Switch2;
    if (lever.used != 0) {
        return;
    }
    if (lever.switchId == EmergencyPower) {
        lever.used = 1;
        world.events.addAtSquare(GameEvent::SwitchThrown, lever.cellIndex, kGridSize);
        restoreEmergencyPower(world, lever.cellIndex);
    } else if (lever.switchId == SelfDestruct) {
        lever.used = 1;
        world.events.addAtSquare(GameEvent::SwitchThrown, lever.cellIndex, kGridSize);
        startSelfDestruct(world, lever.cellIndex);
    }
}

bool isActorInDoorway(const World& world, std::int32_t cellIndex) {
    const float cx = static_cast<float>(cellIndex % kGridSize);
    const float cy = static_cast<float>(cellIndex / kGridSize);
    for (std::int32_t i = 0; i < world.actorCount; ++i) {
        const Actor& actor = *world.actors[i];
        if (actor.health <= 0.0f) {
            continue;
        }
        const Vec2& p = actor.position;
        if (cx - kDoorwayMargin < p.x && p.x < cx + kDoorwayFarEdge && cy - kDoorwayMargin < p.y &&
            p.y < cy + kDoorwayFarEdge) {
            return true;
        }
    }
    return false;
}

void updateDoor(World& world, DoorRecord& door, float step) {
    float& closure = world.cells[door.cellIndex].doorClosure;
    const float speed = static_cast<float>(door.speed);
    // The limits are tested a whole tick ahead while the door moves by speed x step,
    // so a long frame can overshoot a limit for one update.
    const float ahead = speed + closure;
    if (ahead > kClosedClosure) {
        if (door.speed != 0) {
            world.events.addAtSquare(GameEvent::DoorShut, door.cellIndex, kGridSize);
        }
        closure = kClosedClosure;
        door.openTimer = 0;
        door.speed = 0;
    } else if (ahead < kOpenLimit) {
        closure = kOpenClosure;
    } else {
        closure += speed * step;
    }
    if (closure <= kOpenLimit) {
        ++door.openTimer;
    }
    if (door.speed > 0 && closure <= kDoorwayClearClosure && isActorInDoorway(world, door.cellIndex)) {
        closure -= speed * step;
    }
    if (door.openTimer > kOpenFrames) {
        world.events.addAtSquare(GameEvent::DoorClosing, door.cellIndex, kGridSize);
        door.speed = kClosingSpeed;
        door.openTimer = 1;
    }
}

} // namespace

void World::useAt(std::int32_t x, std::int32_t y) {
    if (!isInsideGrid(x, y)) {
        return;
    }
    const std::int32_t index = cellIndex(x, y);
    Cell& cell = cells[index];
    if (cell.isDoor == 1) {
        DoorRecord* door = findDoor(*this, index);
        // Only a door resting closed answers; a closing door must finish first.
        if (door != nullptr && door->locked == 0 && door->openTimer == 0) {
            events.addAtSquare(GameEvent::DoorOpening, index, kGridSize);
            door->speed = kOpeningSpeed;
            door->openTimer = 1;
        } else if (door != nullptr && door->locked != 0) {
            events.addAtSquare(GameEvent::DoorRefused, index, kGridSize);
        }
    }
    if (cell.isSwitch == 1) {
        SwitchRecord* lever = findSwitch(*this, index);
        if (lever != nullptr) {
            throwSwitch(*this, cell, *lever);
        }
    }
}

void World::updateDoors(float step) {
    for (std::int32_t i = 0; i < doorCount; ++i) {
        updateDoor(*this, doors[i], step);
    }
}

} // namespace failsafe
