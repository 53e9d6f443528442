#include "world/rules.h"
#include "world/world.h"

namespace failsafe {

namespace {

// Other actors are obstacles of a body's half side, whatever the mover's size.
constexpr float kActorHalfSide = kBodyHalfSide;
constexpr float kActorOverlap = kBodySize;

bool isLevelWith(float centre, float low) {
    return low <= centre && centre <= low + 1.0f;
}

// Pushes the body out of the square through the face nearer its centre; ties go
// to the y faces.
void resolveContact(Vec2& position, Vec2& velocity, float column, float row, float halfSide) {
    const float dx = position.x - (column + 0.5f);
    const float dy = position.y - (row + 0.5f);
    if (std::fabs(dx) > std::fabs(dy)) {
        velocity.x = 0.0f;
        position.x = dx < 0.0f ? column - halfSide : column + 1.0f + halfSide;
    } else {
        velocity.y = 0.0f;
        position.y = dy < 0.0f ? row - halfSide : row + 1.0f + halfSide;
    }
}

// Along one axis, out to the side of the other actor the mover is on (offset is the
// mover's position less the other's). Unlike a wall, another actor stops only the
// part of the motion aimed at it.
void pushAlongAxis(float& position, float& velocity, float offset, float other, float halfSide) {
    if (offset >= 0.0f) {
        position = other + kActorHalfSide + halfSide;
        velocity = velocity < 0.0f ? 0.0f : velocity;
    } else {
        position = other - kActorHalfSide - halfSide;
        velocity = velocity > 0.0f ? 0.0f : velocity;
    }
}

// Out along the axis on which the centres lie farther apart; ties go to y.
void pushOutOfActor(Vec2& position, Vec2& velocity, const Vec2& other, float halfSide) {
    const float dx = position.x - other.x;
    const float dy = position.y - other.y;
    if (std::fabs(dx) > std::fabs(dy)) {
        pushAlongAxis(position.x, velocity.x, dx, other.x, halfSide);
    } else {
        pushAlongAxis(position.y, velocity.y, dy, other.y, halfSide);
    }
}

bool overlapsActor(const Vec2& position, const Vec2& other) {
    return other.x - kActorOverlap < position.x && position.x < other.x + kActorOverlap &&
           other.y - kActorOverlap < position.y && position.y < other.y + kActorOverlap;
}

// The squares off the grid are solid, but the actor pass runs after the square passes
// and can push a body hugging an open edge into them; the grid's edge then stops it
// as their faces would.
void keepInsideGrid(Vec2& position, Vec2& velocity, float halfSide) {
    const float low = halfSide;
    const float high = static_cast<float>(kGridSize) - halfSide;
    if (position.x < low || position.x > high) {
        position.x = position.x < low ? low : high;
        velocity.x = 0.0f;
    }
    if (position.y < low || position.y > high) {
        position.y = position.y < low ? low : high;
        velocity.y = 0.0f;
    }
}

} // namespace

bool World::blocksBody(std::int32_t column, std::int32_t row) const {
    // Off the grid everything is solid.
    if (!isInsideGrid(column, row)) {
        return true;
    }
    const std::int32_t index = cellIndex(column, row);
    const std::uint8_t solidity = codeGrid[index];
    if (solidity == static_cast<std::uint8_t>(CellKind::Door)) {
        return cells[index].doorClosure > kDoorPassableClosure;
    }
    return solidity > 1;
}

bool World::resolveSquareContacts(Vec2& position, Vec2& velocity, float halfSide, bool corners) const {
    bool resolved = false;
    // The loop bounds follow the position as it is corrected.
    for (std::int32_t row = truncToInt(position.y) - 1; row <= truncToInt(position.y) + 1; ++row) {
        for (std::int32_t column = truncToInt(position.x) - 1; column <= truncToInt(position.x) + 1;
             ++column) {
            if (!blocksBody(column, row)) {
                continue;
            }
            const float c = static_cast<float>(column);
            const float r = static_cast<float>(row);
            const bool inside = c - halfSide < position.x && position.x < c + 1.0f + halfSide &&
                                r - halfSide < position.y && position.y < r + 1.0f + halfSide;
            if (!inside) {
                continue;
            }
            const bool level = isLevelWith(position.x, c) || isLevelWith(position.y, r);
            if (level == corners) {
                continue;
            }
            resolveContact(position, velocity, c, r, halfSide);
            resolved = true;
        }
    }
    return resolved;
}

void World::moveWithCollision(Vec2& position, Vec2& velocity, float bodySize, std::int32_t ownIndex) const {
    const float halfSide = bodySize * 0.5f;
    // Corners are settled only when no edge was: pushing out of an edge usually
    // clears the corner as well.
    if (!resolveSquareContacts(position, velocity, halfSide, false)) {
        resolveSquareContacts(position, velocity, halfSide, true);
    }
    for (std::int32_t i = 0; i < actorCount; ++i) {
        if (i == ownIndex || actors[i]->health <= 0.0f) {
            continue;
        }
        const Vec2& other = actors[i]->position;
        if (overlapsActor(position, other)) {
            pushOutOfActor(position, velocity, other, halfSide);
        }
    }
    keepInsideGrid(position, velocity, halfSide);
}

} // namespace failsafe
