/*
 * Turns a level's bytes into the world's cells and its tables of doors, switches and monsters. The
 * bytes are copied and their records counted first, so a level that does not fit is refused before
 * the world changes. Then the old level is cleared and each square decoded, which replaces its map
 * code in codeGrid with the cell kind that collision and ray casting read. The passes over
 * neighbouring squares come last because they need every square decoded.
 */
#include "platform/data_folder.h"
#include "platform/failure_report.h"
#include "world/map_codes.h"
#include "world/rules.h"
#include "world/world.h"

#include <algorithm>
#include <string>
#include <vector>

namespace failsafe {

namespace {

struct LevelCounts {
    std::int32_t doors = 0;
    std::int32_t switches = 0;
    std::int32_t monsters = 0;
};

// Must count the same codes that decodeSquare makes records from: that function appends without a
// bounds check and relies on these totals.
LevelCounts countRecords(const std::array<std::uint8_t, kCellCount>& codes) {
    LevelCounts counts;
    for (const std::uint8_t code : codes) {
        counts.doors += isDoorCode(code) ? 1 : 0;
        counts.switches += isSwitchCode(code) ? 1 : 0;
        counts.monsters += code == MonsterCode ? 1 : 0;
    }
    return counts;
}

std::string tooMany(const char* sourceName, std::int32_t count, const char* what, std::int32_t limit) {
    return std::string(sourceName) + ": " + std::to_string(count) + " " + what + ", more than the " +
           std::to_string(limit) + " a level may hold";
}

// The tables have fixed room; a level beyond it is refused rather than cut short,
// so that no door or monster silently goes missing.
bool fitsTables(const LevelCounts& counts, const char* sourceName) {
    if (counts.doors > kMaxDoors) {
        reportFailure(tooMany(sourceName, counts.doors, "doors", kMaxDoors));
        return false;
    }
    if (counts.switches > kMaxSwitches) {
        reportFailure(tooMany(sourceName, counts.switches, "switches", kMaxSwitches));
        return false;
    }
    // One less than the table holds, because slot 0 is the player's.
    if (counts.monsters > kMaxActors - 1) {
        reportFailure(tooMany(sourceName, counts.monsters, "monsters", kMaxActors - 1));
        return false;
    }
    return true;
}

bool isWall(const Cell& cell) {
    return cell.kind == CellKind::Wall;
}

} // namespace

bool World::loadLevel(const DataFolder& data, const char* name) {
    std::vector<std::uint8_t> codes;
    if (!data.readWhole(name, codes, kCellCount)) {
        return false;
    }
    return buildLevel(codes.data(), codes.size(), data.path(name).c_str());
}

bool World::buildLevel(const std::uint8_t* codes, std::size_t size, const char* sourceName) {
    // Squares the file does not reach stay void (code 0).
    std::array<std::uint8_t, kCellCount> fileCodes{};
    // Bytes past the last square are ignored.
    const std::size_t used = size < fileCodes.size() ? size : fileCodes.size();
    // An empty file comes as no buffer at all, which memcpy may not be handed.
    std::copy_n(codes, used, fileCodes.begin());
    if (!fitsTables(countRecords(fileCodes), sourceName)) {
        return false;
    }

    codeGrid = fileCodes;
    for (Cell& cell : cells) {
        // Also drops the seen marks and reveal links of the level before.
        cell = Cell{};
    }
    // Monsters start at slot 1; the player's record in slot 0 is left as it is.
    actorCount = 1;
    doorCount = 0;
    switchCount = 0;

    for (std::int32_t y = 0; y < kGridSize; ++y) {
        for (std::int32_t x = 0; x < kGridSize; ++x) {
            decodeSquare(x, y);
        }
    }
    linkBuriedWalls();
    findSolidNeighbours();
    return true;
}

void World::decodeSquare(std::int32_t x, std::int32_t y) {
    const std::int32_t index = cellIndex(x, y);
    const std::uint8_t code = codeGrid[index];
    Cell& cell = cells[index];
    switch (code) {
    case FloorCode:
        cell.kind = CellKind::Floor;
        break;
    case MonsterCode: {
        cell.kind = CellKind::Floor;
        auto monster = std::make_unique<Monster>();
        monster->reset();
        // The middle of the square: a monster at (3, 7) stands at (3.5, 7.5).
        monster->position = Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        monster->health = kFullHealth;
        actors[actorCount++] = std::move(monster);
        break;
    }
    case Wall1Code:
    case Wall2Code:
        cell.kind = CellKind::Wall;
        cell.textureId = code == Wall1Code ? Wall1 : Wall2;
        break;
    case EmergencyPowerCode:
    case SelfDestructCode:
        cell.kind = CellKind::Wall;
        cell.isSwitch = 1;
        cell.textureId = Switch1;
        switches[switchCount++] =
            SwitchRecord{index, 0, code == EmergencyPowerCode ? EmergencyPower : SelfDestruct};
        break;
    case DoorAlongXCode:
    case DoorAlongYCode:
    case LockedDoorAlongXCode:
    case LockedDoorAlongYCode: {
        const bool locked = code >= LockedDoorAlongXCode;
        // Even codes run along x: 200 and 202 do, 201 and 203 run along y.
        const bool slabAlongX = (code & 1) == 0;
        cell.kind = CellKind::Door;
        cell.isDoor = 1;
        cell.textureId = locked ? Door2 : Door1;
        // The slab is 0.2 thick and centred: along x in row 7 it fills y from 7.4 to 7.6 over the
        // square's whole width.
        cell.boxOffset = slabAlongX ? Vec2{0.0f, 0.4f} : Vec2{0.4f, 0.0f};
        cell.boxSize = slabAlongX ? Vec2{1.0f, 0.2f} : Vec2{0.2f, 1.0f};
        cell.doorClosure = kDoorClosed;
        doors[doorCount++] = DoorRecord{index, 0, 0, locked ? 1 : 0};
        break;
    }
    default:
        cell.kind = CellKind::Void;
        break;
    }
    // From here on the map code is gone, so a square can be decoded only once per load.
    codeGrid[index] = static_cast<std::uint8_t>(cell.kind);
}

// A wall with no floor beside it lies inside a thick wall and no ray ever hits it;
// its wall neighbours carry its index so that it is revealed with them.
void World::linkBuriedWalls() {
    // The outermost squares are skipped so that all four neighbours lie on the grid.
    for (std::int32_t y = 1; y < kGridSize - 1; ++y) {
        for (std::int32_t x = 1; x < kGridSize - 1; ++x) {
            const std::int32_t index = cellIndex(x, y);
            if (!isWall(cells[index])) {
                continue;
            }
            const std::array<std::int32_t, 4> neighbours{index + 1, index - 1, index + kGridSize,
                                                         index - kGridSize};
            bool anyWall = false;
            bool anyFloor = false;
            for (const std::int32_t neighbour : neighbours) {
                anyWall = anyWall || isWall(cells[neighbour]);
                anyFloor = anyFloor || cells[neighbour].kind == CellKind::Floor;
            }
            // Doors and void beside a wall do not count as floor. Without a wall neighbour there
            // is nothing to carry the link.
            if (!anyWall || anyFloor) {
                continue;
            }
            for (const std::int32_t neighbour : neighbours) {
                if (isWall(cells[neighbour])) {
                    // A wall holds one link, so the last buried neighbour in scan order wins:
                    // between buried walls at (5, 5) and (7, 5), the wall at (6, 5) keeps the
                    // index of (7, 5).
                    cells[neighbour].revealLink = index;
                }
            }
        }
    }
}

} // namespace failsafe
