/*
 * Runs the doors and wall switches from records kept in the world's tables. useAt only sets a
 * door's speed and openTimer or throws a switch; updateDoors then moves the doors, holds them open
 * and sends them back. openTimer ties the two together: it is zero only while a door rests shut,
 * which is how useAt tells a resting door from a busy one. Changes worth hearing go to
 * world.events, which nothing here reads back.
 */
#include "world/rules.h"
#include "world/world.h"

namespace failsafe {

namespace {

// The doorway reaches a body's half side beyond the door's square on every side:
// from cx - 0.3 to cx + 1.3.
constexpr float kDoorwayFarEdge = 1.3f;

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
        // Unlocking leaves speed and openTimer at zero, so the doors stay shut until useAt opens
        // them one by one.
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

// The picture changes on every use, but the used flag lets the effects run once: a second throw
// returns before any event is reported.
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

// Slot 0 is searched too, so a living player holds a door just as a monster does, while the dead
// do not. For a door on square (5, 7) the ranges are 4.7 to 6.3 in x and 6.7 to 8.3 in y, ends
// excluded.
bool isActorInDoorway(const World& world, std::int32_t cellIndex) {
    const float cx = static_cast<float>(cellIndex % kGridSize);
    const float cy = static_cast<float>(cellIndex / kGridSize);
    for (std::int32_t i = 0; i < world.actorCount; ++i) {
        const Actor& actor = *world.actors[i];
        if (actor.health <= 0.0f) {
            continue;
        }
        const Vec2& p = actor.position;
        if (cx - kBodyHalfSide < p.x && p.x < cx + kDoorwayFarEdge && cy - kBodyHalfSide < p.y &&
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
    if (ahead > kDoorClosed) {
        if (door.speed != 0) {
            world.events.addAtSquare(GameEvent::DoorShut, door.cellIndex, kGridSize);
        }
        closure = kDoorClosed;
        // Back at zero, the timer lets useAt open this door again.
        door.openTimer = 0;
        door.speed = 0;
    } else if (ahead < kDoorOpenLimit) {
        closure = kDoorOpen;
    } else {
        closure += speed * step;
    }
    // Counts updates, not seconds, and only while the door is about fully open, so the hold lasts
    // the same number of frames whatever step is.
    if (closure <= kDoorOpenLimit) {
        ++door.openTimer;
    }
    // Undoes the closing step while someone stands in the way. The speed is kept, so the door goes
    // on closing by itself once the doorway clears. Above kDoorPassableClosure nobody is looked
    // for, since blocksBody already treats the door as solid there.
    if (door.speed > 0 && closure <= kDoorPassableClosure && isActorInDoorway(world, door.cellIndex)) {
        closure -= speed * step;
    }
    if (door.openTimer > kDoorHoldFrames) {
        world.events.addAtSquare(GameEvent::DoorClosing, door.cellIndex, kGridSize);
        door.speed = kDoorClosingSpeed;
        // Nonzero, so useAt ignores the door until it has shut.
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
            door->speed = kDoorOpeningSpeed;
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
