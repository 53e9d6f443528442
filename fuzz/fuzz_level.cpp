// Players' own levels: any bytes must load or be refused cleanly, and a loaded level
// must stand up to view rays and bodies pushed against its outer ring, which a level
// made by hand may leave open.
#include "support/fuzz_file.h"
#include "world/world.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace failsafe {
namespace {

using fuzz::check;

constexpr float kViewRayLength = 22.4f; // the far plane's corner, 20 ahead and 10 aside
constexpr std::int32_t kRayDirections = 16;
constexpr std::int32_t kMaxEdgeOrigins = 12;
constexpr std::int32_t kMaxFloorOrigins = 4;

bool isLoadedKind(std::uint8_t value) {
    return value <= static_cast<std::uint8_t>(CellKind::Door);
}

void checkTables(const World& world) {
    check(world.doorCount >= 0 && world.doorCount <= kMaxDoors, "door count within the table");
    check(world.switchCount >= 0 && world.switchCount <= kMaxSwitches, "switch count within the table");
    check(world.actorCount >= 1 && world.actorCount <= kMaxActors, "actor count within the table");
    for (std::int32_t i = 0; i < world.doorCount; ++i) {
        const std::int32_t index = world.doors[i].cellIndex;
        check(index >= 0 && index < kCellCount, "door record on the grid");
        check(world.cells[index].kind == CellKind::Door, "door record on a door square");
    }
    for (std::int32_t i = 0; i < world.switchCount; ++i) {
        const std::int32_t index = world.switches[i].cellIndex;
        check(index >= 0 && index < kCellCount, "switch record on the grid");
        check(world.cells[index].isSwitch == 1, "switch record on a switch square");
    }
    for (std::int32_t i = 1; i < world.actorCount; ++i) {
        check(world.actors[i] != nullptr, "every counted actor exists");
    }
    for (std::int32_t index = 0; index < kCellCount; ++index) {
        const Cell& cell = world.cells[index];
        check(isLoadedKind(world.codeGrid[index]), "grid holds a square kind");
        check(world.codeGrid[index] == static_cast<std::uint8_t>(cell.kind), "grid agrees with the cell");
        const std::int32_t link = cell.revealLink;
        check(link == -1 || (link >= 0 && link < kCellCount && world.cells[link].kind == CellKind::Wall),
              "reveal link is -1 or a wall square");
    }
}

bool sameLevel(const World& a, const World& b) {
    return a.codeGrid == b.codeGrid && a.doorCount == b.doorCount && a.switchCount == b.switchCount &&
           a.actorCount == b.actorCount;
}

void castAround(World& world, const Vec2& origin) {
    std::array<RayHit, kMaxRayHits> hits{};
    for (std::int32_t k = 0; k < kRayDirections; ++k) {
        const float angle = static_cast<float>(k) * (6.2831855f / kRayDirections);
        const Vec2 dir = viewDirection(angle);
        const Vec2 end{origin.x + dir.x * kViewRayLength, origin.y + dir.y * kViewRayLength};
        const std::int32_t count = world.castViewRay(origin, end, dir, hits.data());
        check(count >= 1 && count <= kMaxRayHits, "ray hit count within the table");
        for (std::int32_t i = 0; i < count; ++i) {
            check(std::isfinite(hits[i].depth), "finite hit depth");
        }
    }
}

void pushAgainstEdges(const World& world, const Vec2& origin) {
    // The player's size and a monster's, moved by one frame's step in each direction.
    constexpr std::array<float, 2> kBodySizes{0.5f, 0.6f};
    for (const float bodySize : kBodySizes) {
        for (std::int32_t k = 0; k < 8; ++k) {
            const float angle = static_cast<float>(k) * 0.7853982f;
            Vec2 velocity{std::cos(angle) * 0.2f, -std::sin(angle) * 0.2f};
            Vec2 position{origin.x + velocity.x, origin.y + velocity.y};
            world.moveWithCollision(position, velocity, bodySize, 0);
            check(std::isfinite(position.x) && std::isfinite(position.y), "finite position after collision");
        }
    }
}

bool isOnOuterRing(std::int32_t x, std::int32_t y) {
    return x == 0 || y == 0 || x == kGridSize - 1 || y == kGridSize - 1;
}

Vec2 centreOf(std::int32_t x, std::int32_t y) {
    return Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
}

// Where an eye or a body can stand at the grid's edge: floor squares of the outer
// ring, the four corners and a point just off the grid; and, for rays that pass
// many doors, the first floor squares of the level.
void exerciseEdges(World& world) {
    std::int32_t ringOrigins = 0;
    std::int32_t floorOrigins = 0;
    for (std::int32_t y = 0; y < kGridSize; ++y) {
        for (std::int32_t x = 0; x < kGridSize; ++x) {
            if (world.cellAt(x, y).kind != CellKind::Floor) {
                continue;
            }
            if (isOnOuterRing(x, y) && ringOrigins < kMaxEdgeOrigins) {
                castAround(world, centreOf(x, y));
                pushAgainstEdges(world, centreOf(x, y));
                ++ringOrigins;
            } else if (floorOrigins < kMaxFloorOrigins) {
                castAround(world, centreOf(x, y));
                ++floorOrigins;
            }
        }
    }
    constexpr std::array<Vec2, 5> kFixedOrigins{{
        {0.5f, 0.5f},
        {127.5f, 0.5f},
        {0.5f, 127.5f},
        {127.9f, 127.9f},
        {-0.5f, 64.0f},
    }};
    for (const Vec2& origin : kFixedOrigins) {
        castAround(world, origin);
        pushAgainstEdges(world, origin);
    }
}

// Monsters walk toward the player, and so into the outer ring when the player
// stands by it.
void walkMonsters(World& world) {
    constexpr std::array<Vec2, 2> kPlayerPositions{{{0.5f, 0.5f}, {127.5f, 127.5f}}};
    for (const Vec2& player : kPlayerPositions) {
        for (std::int32_t frame = 0; frame < 4; ++frame) {
            for (std::int32_t i = 1; i < world.actorCount; ++i) {
                world.actors[i]->update(i, 0.033333335f, world, player);
                const Vec2& p = world.actors[i]->position;
                check(std::isfinite(p.x) && std::isfinite(p.y), "finite monster position");
            }
        }
    }
}

void openEveryDoor(World& world) {
    for (std::int32_t i = 0; i < world.doorCount; ++i) {
        world.cells[world.doors[i].cellIndex].doorClosure = 19.99f;
    }
}

} // namespace
} // namespace failsafe

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace failsafe;
    static const fuzz::ScratchFile levelFile(".raw");

    auto built = std::make_unique<World>();
    const bool builtOk = built->buildLevel(data, size, "fuzz input");

    levelFile.write(data, size);
    auto loaded = std::make_unique<World>();
    const bool loadedOk = loaded->loadLevel(levelFile.folder(), levelFile.name());
    check(builtOk == loadedOk, "file and memory loading agree");
    if (!loadedOk) {
        return 0;
    }
    check(sameLevel(*built, *loaded), "file and memory loading build the same level");
    checkTables(*loaded);
    exerciseEdges(*loaded);
    walkMonsters(*loaded);
    // Open doors let rays on to the faces behind them, up to the table's limit.
    openEveryDoor(*loaded);
    exerciseEdges(*loaded);
    return 0;
}
