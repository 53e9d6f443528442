// Properties of the committed level, proved by searching its grid.
#include "support/fixtures.h"
#include "world/map_codes.h"
#include "world/world.h"

#include <array>
#include <cstdio>
#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace failsafe {
namespace {

// The mission's start square, from which the searches set out and monster distances are measured.
// The legend gives square centres such as 50.5, and the route test compares their whole part with
// these values.
constexpr std::int32_t kStartX = 50;
constexpr std::int32_t kStartY = 50;

struct Square {
    std::int32_t x;
    std::int32_t y;
};

// Edge neighbours only. With diagonals, the search could slip between two walls that meet at a
// corner and call a sealed area reachable.
constexpr std::array<Square, 4> kEdgeSteps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};

// A monster's square counts as floor, so a monster standing in a room or corridor neither blocks a
// search nor splits a region.
bool isFloor(std::uint8_t code) {
    return code == FloorCode || code == MonsterCode;
}
// Switches count as wall: they stop a search, may flank a door, and are not void when open ground
// lies next to them.
bool isWall(std::uint8_t code) {
    return code == Wall1Code || code == Wall2Code || code == EmergencyPowerCode || code == SelfDestructCode;
}
bool isLockedDoor(std::uint8_t code) {
    return code == LockedDoorAlongXCode || code == LockedDoorAlongYCode;
}
bool isDoor(std::uint8_t code) {
    return isDoorCode(code);
}
bool isOpenGround(std::uint8_t code) {
    return isFloor(code) || isDoor(code);
}
// Void is whatever is left over, so a byte with no known meaning also lands here and fails the
// test when it touches open ground.
bool isVoid(std::uint8_t code) {
    return !isOpenGround(code) && !isWall(code);
}

class CommittedLevel : public ::testing::Test {
protected:
    void SetUp() override {
        codes = test::readFile(std::string(FAILSAFE_SOURCE_DIR) + "/data/map2.raw");
        // A fatal failure in SetUp keeps the test body from running, so the unchecked lookups in
        // at() never meet a map of the wrong size.
        ASSERT_EQ(codes.size(), static_cast<std::size_t>(kCellCount));
    }

    // Does no range check: x and y must both lie in 0 to kGridSize - 1, which callers stepping to
    // a neighbour have to ensure.
    std::uint8_t at(std::int32_t x, std::int32_t y) const { return codes[cellIndex(x, y)]; }

    std::vector<Square> squaresWith(bool (*test)(std::uint8_t)) const {
        std::vector<Square> found;
        for (std::int32_t y = 0; y < kGridSize; ++y) {
            for (std::int32_t x = 0; x < kGridSize; ++x) {
                if (test(at(x, y))) {
                    found.push_back({x, y});
                }
            }
        }
        return found;
    }

    std::vector<Square> squaresCoded(std::uint8_t code) const {
        std::vector<Square> found;
        for (std::int32_t i = 0; i < kCellCount; ++i) {
            if (codes[i] == code) {
                // Turns an index back into a square, row by row with x running fastest: index
                // kGridSize + 3 becomes (3, 1). This must stay the inverse of cellIndex, or the
                // squares found here would not match those read through at().
                found.push_back({i % kGridSize, i / kGridSize});
            }
        }
        return found;
    }

    // Breadth-first search over edge neighbours from the start; `passable` says which
    // squares a walker may enter.
    std::vector<bool> reachableFrom(Square start, bool (*passable)(std::uint8_t)) const {
        std::vector<bool> reached(kCellCount, false);
        std::deque<Square> queue{start};
        // The start is marked without asking `passable`, so it counts as reached even when the
        // predicate would refuse it.
        reached[cellIndex(start.x, start.y)] = true;
        while (!queue.empty()) {
            const Square square = queue.front();
            queue.pop_front();
            for (const Square& step : kEdgeSteps) {
                const Square next{square.x + step.x, square.y + step.y};
                // Must come before the lookups below, since neither at() nor the vector checks its
                // index.
                if (next.x < 0 || next.x >= kGridSize || next.y < 0 || next.y >= kGridSize) {
                    continue;
                }
                const std::int32_t index = cellIndex(next.x, next.y);
                if (!reached[index] && passable(at(next.x, next.y))) {
                    // Marked when queued rather than when taken out, so a square enters the queue
                    // at most once and the search ends.
                    reached[index] = true;
                    queue.push_back(next);
                }
            }
        }
        return reached;
    }

    // True when some floor square in front of a switch with this code was reached.
    bool switchReached(std::uint8_t switchCode, const std::vector<bool>& reached) const {
        // A switch is wall and is never reached itself, so its four neighbours are asked instead.
        // A door beside it does not count. The result is also false when no square has the code.
        for (const Square& s : squaresCoded(switchCode)) {
            for (const Square& step : kEdgeSteps) {
                const std::int32_t x = s.x + step.x;
                const std::int32_t y = s.y + step.y;
                if (isFloor(at(x, y)) && reached[cellIndex(x, y)]) {
                    return true;
                }
            }
        }
        return false;
    }

    std::vector<std::uint8_t> codes;
};

TEST_F(CommittedLevel, IsClosedByASolidRingOfWalls) {
    for (std::int32_t i = 0; i < kGridSize; ++i) {
        // One pass of i covers all four sides, visiting the corners twice. Only the two plain wall
        // codes pass, not isWall: with switches kept out of the ring, looking at a switch's
        // neighbours stays inside the grid.
        for (const Square& s :
             {Square{i, 0}, Square{i, kGridSize - 1}, Square{0, i}, Square{kGridSize - 1, i}}) {
            const std::uint8_t code = at(s.x, s.y);
            EXPECT_TRUE(code == Wall1Code || code == Wall2Code)
                << "ring square (" << s.x << ", " << s.y << ")";
        }
    }
}

// Void squares do not block bodies, so open ground must never touch one, nor the ring,
// even across a corner.
TEST_F(CommittedLevel, OpenGroundTouchesNeitherVoidNorTheRing) {
    for (const Square& s : squaresWith(isOpenGround)) {
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                const std::int32_t x = s.x + dx;
                const std::int32_t y = s.y + dy;
                // Tests the neighbour, not the square itself, so open ground has to keep two
                // squares from the border: x = 1 fails because dx = -1 gives 0, while x = 2
                // passes.
                EXPECT_TRUE(x > 0 && x < kGridSize - 1 && y > 0 && y < kGridSize - 1)
                    << "(" << s.x << ", " << s.y << ") touches the ring";
                EXPECT_FALSE(isVoid(at(x, y)))
                    << "(" << s.x << ", " << s.y << ") touches void at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_F(CommittedLevel, StartLooksAlongOpenFloorIntoTheAtrium) {
    EXPECT_EQ(at(kStartX, kStartY), FloorCode);
    // Facing lower y: several squares of floor straight ahead and beside that line.
    for (std::int32_t y = kStartY - 1; y >= kStartY - 8; --y) {
        for (std::int32_t x = kStartX - 1; x <= kStartX + 1; ++x) {
            EXPECT_TRUE(isFloor(at(x, y))) << "(" << x << ", " << y << ") ahead of the start";
        }
    }
}

TEST_F(CommittedLevel, CountsFitTheWorldTables) {
    const std::size_t monsters = squaresCoded(MonsterCode).size();
    EXPECT_GE(monsters, 15u);
    // One actor slot is held back for an actor that is not a monster; the loading test subtracts
    // the same one from actorCount.
    EXPECT_LE(monsters, static_cast<std::size_t>(kMaxActors - 1));
    const std::size_t doors = squaresWith(isDoor).size();
    EXPECT_GE(doors, 20u);
    EXPECT_LE(doors, static_cast<std::size_t>(kMaxDoors));
    EXPECT_GE(squaresCoded(DoorAlongXCode).size(), 1u);
    EXPECT_GE(squaresCoded(DoorAlongYCode).size(), 1u);
    EXPECT_GE(squaresWith(isLockedDoor).size(), 1u);
    // Exactly one of each switch. The switch tests below loop over the squares they find, so this
    // count is what guarantees that they have something to look at.
    EXPECT_EQ(squaresCoded(EmergencyPowerCode).size(), 1u);
    EXPECT_EQ(squaresCoded(SelfDestructCode).size(), 1u);
    EXPECT_GE(squaresCoded(Wall1Code).size(), 1u);
    EXPECT_GE(squaresCoded(Wall2Code).size(), 1u);
}

TEST_F(CommittedLevel, MonstersKeepClearOfTheStartButSomeAreNear) {
    std::int32_t near = 0;
    for (const Square& m : squaresCoded(MonsterCode)) {
        const std::int32_t dx = m.x > kStartX ? m.x - kStartX : kStartX - m.x;
        const std::int32_t dy = m.y > kStartY ? m.y - kStartY : kStartY - m.y;
        // The larger of the two distances decides, which keeps a square block clear around the
        // start: a monster at (54, 50) is 4 away and fails, one at (55, 50) passes.
        EXPECT_GT(dx > dy ? dx : dy, 4) << "monster at (" << m.x << ", " << m.y << ")";
        // Here both distances must be within 12, so (62, 62) counts as near and (63, 50) does not.
        near += dx <= 12 && dy <= 12 ? 1 : 0;
    }
    EXPECT_GE(near, 2);
}

TEST_F(CommittedLevel, EveryDoorStandsAcrossAOneSquareDoorway) {
    for (const Square& d : squaresWith(isDoor)) {
        const std::uint8_t code = at(d.x, d.y);
        // Even codes are passed along y: walls beside the slab east and west.
        const bool alongY = code == DoorAlongXCode || code == LockedDoorAlongXCode;
        // For a slab along x at (30, 20), the walls must be at (29, 20) and (31, 20) and the floor
        // at (30, 19) and (30, 21). The other two door codes swap the axes.
        const Square side = alongY ? Square{1, 0} : Square{0, 1};
        const Square through = alongY ? Square{0, 1} : Square{1, 0};
        EXPECT_TRUE(isWall(at(d.x - side.x, d.y - side.y)) && isWall(at(d.x + side.x, d.y + side.y)))
            << "door " << int(code) << " at (" << d.x << ", " << d.y << ") lacks a wall beside it";
        // Asks for floor, not open ground, so two doors cannot stand directly behind one another.
        EXPECT_TRUE(isFloor(at(d.x - through.x, d.y - through.y)) &&
                    isFloor(at(d.x + through.x, d.y + through.y)))
            << "door " << int(code) << " at (" << d.x << ", " << d.y << ") lacks floor on its two sides";
    }
}

TEST_F(CommittedLevel, EachSwitchCanBeUsedFromTheFloorBesideIt) {
    for (const std::uint8_t code : {EmergencyPowerCode, SelfDestructCode}) {
        for (const Square& s : squaresCoded(code)) {
            bool floorInFront = false;
            for (const Square& step : kEdgeSteps) {
                floorInFront = floorInFront || isFloor(at(s.x + step.x, s.y + step.y));
            }
            EXPECT_TRUE(floorInFront) << "switch " << int(code) << " at (" << s.x << ", " << s.y << ")";
        }
    }
}

TEST_F(CommittedLevel, EmergencySwitchIsReachedWithoutALockedDoor) {
    // The lambda must capture nothing, because only then does it convert to the plain function
    // pointer that reachableFrom takes.
    const auto unlockedOnly = [](std::uint8_t code) { return isOpenGround(code) && !isLockedDoor(code); };
    EXPECT_TRUE(switchReached(EmergencyPowerCode, reachableFrom({kStartX, kStartY}, unlockedOnly)));
}

TEST_F(CommittedLevel, SelfDestructSwitchLiesOnlyBehindLockedDoors) {
    const auto unlockedOnly = [](std::uint8_t code) { return isOpenGround(code) && !isLockedDoor(code); };
    // Being unreachable proves little alone, since a walled-in or absent switch would pass too.
    // The second search, which may cross locked doors, shows that those doors are what stands in
    // the way.
    EXPECT_FALSE(switchReached(SelfDestructCode, reachableFrom({kStartX, kStartY}, unlockedOnly)));
    EXPECT_TRUE(switchReached(SelfDestructCode, reachableFrom({kStartX, kStartY}, isOpenGround)));
}

TEST_F(CommittedLevel, EveryOpenSquareCanBeReachedFromTheStart) {
    // Locked doors are passable here, so this shows that the level is connected, not that a player
    // can open the way.
    const std::vector<bool> reached = reachableFrom({kStartX, kStartY}, isOpenGround);
    for (const Square& s : squaresWith(isOpenGround)) {
        EXPECT_TRUE(reached[cellIndex(s.x, s.y)]) << "(" << s.x << ", " << s.y << ") is cut off";
    }
}

// Rooms are the floor regions that doors separate.
TEST_F(CommittedLevel, HoldsAtLeastEightRoomsJoinedByDoors) {
    std::vector<bool> counted(kCellCount, false);
    std::int32_t rooms = 0;
    for (const Square& s : squaresWith(isFloor)) {
        // Without this skip, a room of 30 squares would be searched and counted 30 times, once
        // from each square.
        if (counted[cellIndex(s.x, s.y)]) {
            continue;
        }
        // Doors are not floor, so the search stops at them and returns a single room.
        const std::vector<bool> room = reachableFrom(s, isFloor);
        std::int32_t size = 0;
        for (std::int32_t i = 0; i < kCellCount; ++i) {
            if (room[i]) {
                counted[i] = true;
                ++size;
            }
        }
        // Smaller regions are marked as counted but add nothing: 19 squares give 0, 20 give 1.
        rooms += size >= 20 ? 1 : 0;
    }
    EXPECT_GE(rooms, 8);
}

TEST_F(CommittedLevel, HasThickWallsThatTheMapRevealsByLink) {
    const std::vector<Square> walls = squaresWith(isWall);
    std::int32_t thick = 0;
    for (const Square& w : walls) {
        // Ring squares have neighbours outside the grid, so they must be left out before the
        // lookups below.
        if (w.x == 0 || w.y == 0 || w.x == kGridSize - 1 || w.y == kGridSize - 1) {
            continue;
        }
        bool besideFloor = false;
        for (const Square& step : kEdgeSteps) {
            besideFloor = besideFloor || isFloor(at(w.x + step.x, w.y + step.y));
        }
        // A wall is thick when none of its four edge neighbours is floor; floor at a corner or a
        // door beside it does not change that.
        thick += besideFloor ? 0 : 1;
    }
    EXPECT_GT(thick, 20);
}

TEST_F(CommittedLevel, LoadsIntoTheWorldWithOneMonsterPerMonsterSquare) {
    World world;
    ASSERT_TRUE(world.loadLevel(DataFolder(std::string(FAILSAFE_SOURCE_DIR) + "/data")));
    EXPECT_EQ(world.actorCount - 1, static_cast<std::int32_t>(squaresCoded(MonsterCode).size()));
    EXPECT_EQ(world.doorCount, static_cast<std::int32_t>(squaresWith(isDoor).size()));
    EXPECT_EQ(world.switchCount, 2);
}

// The route in the legend is what a scripted walk of the mission follows: straight legs
// over open ground, from the start to the emergency switch and on to the self-destruct
// switch.
TEST_F(CommittedLevel, DocumentedMissionRouteWalksStraightLegsOverOpenGround) {
    std::ifstream legend(std::string(FAILSAFE_SOURCE_DIR) + "/assets/level-legend.txt");
    ASSERT_TRUE(legend);
    // Waypoint lines read " 7. (86.5,  6.5)  what to do there".
    std::vector<Square> route;
    std::string line;
    while (std::getline(legend, line)) {
        std::int32_t number = 0;
        Square square{};
        // The result 3 means number, x and y were all read; other lines give less and are skipped.
        // The sample line above yields x = 86 and y = 6. The number itself is not used, so the
        // order of lines in the file is the order of the route.
        if (std::sscanf(line.c_str(), " %d. (%d.5, %d.5)", &number, &square.x, &square.y) == 3) {
            route.push_back(square);
        }
    }
    // Fatal because front() and back() need a route that is not empty.
    ASSERT_GE(route.size(), 3u);
    EXPECT_EQ(route.front().x, kStartX);
    EXPECT_EQ(route.front().y, kStartY);
    bool passedEmergency = false;
    for (std::size_t i = 0; i < route.size(); ++i) {
        const Square here = route[i];
        EXPECT_TRUE(isFloor(at(here.x, here.y))) << "waypoint " << i + 1;
        for (const Square& step : kEdgeSteps) {
            // Looked for only at waypoints, so the route needs one right beside the emergency
            // switch; passing it in the middle of a leg does not count.
            passedEmergency = passedEmergency || at(here.x + step.x, here.y + step.y) == EmergencyPowerCode;
        }
        if (i + 1 == route.size()) {
            break;
        }
        const Square next = route[i + 1];
        // Has to be fatal. On a leg from (10, 10) to (13, 11) the step would be (1, 1), which
        // misses the target, and the walk below would run off the grid.
        ASSERT_TRUE(here.x == next.x || here.y == next.y) << "leg " << i + 1 << " is not straight";
        const Square step{next.x > here.x ? 1 : (next.x < here.x ? -1 : 0),
                          next.y > here.y ? 1 : (next.y < here.y ? -1 : 0)};
        // Stops short of the next waypoint, which gets its own floor check on the following pass.
        // A leg from (50, 50) to (50, 47) visits y = 50, 49 and 48. Two equal waypoints give no
        // steps.
        for (Square s = here; s.x != next.x || s.y != next.y; s = {s.x + step.x, s.y + step.y}) {
            EXPECT_TRUE(isOpenGround(at(s.x, s.y)))
                << "leg " << i + 1 << " crosses (" << s.x << ", " << s.y << ")";
        }
    }
    EXPECT_TRUE(passedEmergency);
    const Square last = route.back();
    bool endsAtSelfDestruct = false;
    for (const Square& step : kEdgeSteps) {
        endsAtSelfDestruct = endsAtSelfDestruct || at(last.x + step.x, last.y + step.y) == SelfDestructCode;
    }
    EXPECT_TRUE(endsAtSelfDestruct);
}

} // namespace
} // namespace failsafe
