/*
 * Builds levels from arrays of map codes, from text pictures and from files, and checks the
 * squares and tables that come out. buildLevel turns one byte into one Cell and, for doors,
 * switches and monsters, adds a record to a table of fixed size, while loadLevel takes the bytes
 * from a file. Actor slot 0 belongs to the player, so a level without monsters still has one
 * actor. Wall squares may also carry a revealLink, the index of a buried wall to show along with
 * them, or -1 for none.
 */
#include "support/fixtures.h"
#include "world/map_codes.h"
#include "world/world.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace failsafe {
namespace {

using test::makeWorld;
using test::mapCodes;

// The box is the solid part of a square, in fractions of its side. A door's slab starts at 0.4 and
// is 0.2 thick, so it stands in the middle of the square.
struct CodeCase {
    std::uint8_t code;
    CellKind kind;
    std::uint8_t textureId;
    std::uint8_t isDoor;
    std::uint8_t isSwitch;
    Vec2 boxOffset;
    Vec2 boxSize;
};

TEST(LevelLoader, EachCodeBecomesItsSquare) {
    // Code 64 gives plain floor, since the monster goes into the actor table and not the cell.
    // Codes 33, 128 and 254 lie next to known ones and become void, so unknown codes are not
    // rounded to a neighbour.
    const std::vector<CodeCase> cases = {
        {32, CellKind::Floor, 0, 0, 0, {0, 0}, {1, 1}},
        {64, CellKind::Floor, 0, 0, 0, {0, 0}, {1, 1}},
        {127, CellKind::Wall, Wall1, 0, 0, {0, 0}, {1, 1}},
        {255, CellKind::Wall, Wall2, 0, 0, {0, 0}, {1, 1}},
        {180, CellKind::Wall, Switch1, 0, 1, {0, 0}, {1, 1}},
        {181, CellKind::Wall, Switch1, 0, 1, {0, 0}, {1, 1}},
        {200, CellKind::Door, Door1, 1, 0, {0, 0.4f}, {1, 0.2f}},
        {201, CellKind::Door, Door1, 1, 0, {0.4f, 0}, {0.2f, 1}},
        {202, CellKind::Door, Door2, 1, 0, {0, 0.4f}, {1, 0.2f}},
        {203, CellKind::Door, Door2, 1, 0, {0.4f, 0}, {0.2f, 1}},
        {0, CellKind::Void, 0, 0, 0, {0, 0}, {1, 1}},
        {33, CellKind::Void, 0, 0, 0, {0, 0}, {1, 1}},
        {128, CellKind::Void, 0, 0, 0, {0, 0}, {1, 1}},
        {254, CellKind::Void, 0, 0, 0, {0, 0}, {1, 1}},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        std::vector<std::uint8_t> codes(kCellCount, 32);
        const std::int32_t index = cellIndex(5, 7);
        codes[index] = c.code;
        World world;
        ASSERT_TRUE(world.buildLevel(codes.data(), codes.size(), "test"));
        const Cell& cell = world.cellAt(5, 7);
        EXPECT_EQ(cell.kind, c.kind);
        // After the build codeGrid holds the kind of each square, not the map code it came from.
        EXPECT_EQ(world.codeGrid[index], static_cast<std::uint8_t>(c.kind));
        EXPECT_EQ(cell.isDoor, c.isDoor);
        EXPECT_EQ(cell.isSwitch, c.isSwitch);
        EXPECT_FLOAT_EQ(cell.boxOffset.x, c.boxOffset.x);
        EXPECT_FLOAT_EQ(cell.boxOffset.y, c.boxOffset.y);
        EXPECT_FLOAT_EQ(cell.boxSize.x, c.boxSize.x);
        EXPECT_FLOAT_EQ(cell.boxSize.y, c.boxSize.y);
        EXPECT_EQ(cell.seen, 0);
        // Floor and void squares are left out, so their texture is not fixed by this test.
        if (c.kind == CellKind::Wall || c.kind == CellKind::Door) {
            EXPECT_EQ(cell.textureId, c.textureId);
        }
        if (c.isDoor) {
            EXPECT_FLOAT_EQ(cell.doorClosure, 255.0f);
            ASSERT_EQ(world.doorCount, 1);
            EXPECT_EQ(world.doors[0].cellIndex, index);
            // The comparison works because the two locked door codes, 202 and 203, are the highest
            // door codes.
            EXPECT_EQ(world.doors[0].locked, c.code >= LockedDoorAlongXCode ? 1 : 0);
            EXPECT_EQ(world.doors[0].speed, 0);
            EXPECT_EQ(world.doors[0].openTimer, 0);
        }
        if (c.isSwitch) {
            ASSERT_EQ(world.switchCount, 1);
            EXPECT_EQ(world.switches[0].switchId,
                      c.code == EmergencyPowerCode ? EmergencyPower : SelfDestruct);
            EXPECT_EQ(world.switches[0].used, 0);
        }
        EXPECT_EQ(world.actorCount, c.code == MonsterCode ? 2 : 1);
    }
}

TEST(LevelLoader, AllFloorLevelHasNoRecordsOrLinks) {
    std::vector<std::uint8_t> codes(kCellCount, 32);
    World world;
    ASSERT_TRUE(world.buildLevel(codes.data(), codes.size(), "test"));
    EXPECT_EQ(world.doorCount, 0);
    EXPECT_EQ(world.switchCount, 0);
    EXPECT_EQ(world.actorCount, 1);
    // ASSERT is used here so that a bad build stops at the first wrong square instead of reporting
    // thousands.
    for (const Cell& cell : world.cells) {
        ASSERT_EQ(cell.kind, CellKind::Floor);
        ASSERT_EQ(cell.revealLink, -1);
    }
}

TEST(LevelLoader, RecordsAreNumberedInScanOrder) {
    const auto world = makeWorld(
        {
            "....X",
            ".M..X",
            "M....",
        },
        3, 5);
    ASSERT_EQ(world->switchCount, 2);
    EXPECT_EQ(world->switches[0].cellIndex, cellIndex(7, 5));
    EXPECT_EQ(world->switches[1].cellIndex, cellIndex(7, 6));
    EXPECT_EQ(world->switches[0].switchId, SelfDestruct);
    EXPECT_EQ(world->switches[1].switchId, SelfDestruct);
    // The monster at (4, 6) comes before the one at (3, 7), so the scan finishes a row before it
    // starts the next. Going column by column would swap them. Each monster stands in the middle
    // of its square, hence the halves.
    ASSERT_EQ(world->actorCount, 3);
    EXPECT_FLOAT_EQ(world->actors[1]->position.x, 4.5f);
    EXPECT_FLOAT_EQ(world->actors[1]->position.y, 6.5f);
    EXPECT_FLOAT_EQ(world->actors[2]->position.x, 3.5f);
    EXPECT_FLOAT_EQ(world->actors[2]->position.y, 7.5f);
    EXPECT_FLOAT_EQ(world->actors[2]->health, 100.0f);
}

TEST(LevelLoader, ThickWallLinksSidesToCentre) {
    const auto world = makeWorld(
        {
            ".....",
            ".###.",
            ".###.",
            ".###.",
            ".....",
        },
        10, 10);
    // The centre is the one wall of the block with no floor beside it. It writes its own index
    // into the walls on its four sides.
    const std::int32_t centre = cellIndex(12, 12);
    EXPECT_EQ(world->cellAt(12, 11).revealLink, centre);
    EXPECT_EQ(world->cellAt(11, 12).revealLink, centre);
    EXPECT_EQ(world->cellAt(13, 12).revealLink, centre);
    EXPECT_EQ(world->cellAt(12, 13).revealLink, centre);
    // Corners touch the centre only diagonally and get no link, and the centre has no buried
    // neighbour to link to.
    EXPECT_EQ(world->cellAt(11, 11).revealLink, -1);
    EXPECT_EQ(world->cellAt(13, 13).revealLink, -1);
    EXPECT_EQ(world->cellAt(12, 12).revealLink, -1);
}

TEST(LevelLoader, SwitchesLinkLikeWallsAndDoorsDoNot) {
    // The centre's neighbours: a switch above, a door below, void left and right.
    const auto world = makeWorld(
        {
            " E ",
            " # ",
            " - ",
        },
        20, 20);
    // A switch is a wall by kind and takes the link, while a door is not and keeps -1. The door
    // and the void beside the centre do not stop it from being a source, as floor would.
    EXPECT_EQ(world->cellAt(21, 20).revealLink, cellIndex(21, 21));
    EXPECT_EQ(world->cellAt(21, 22).revealLink, -1);
}

TEST(LevelLoader, OuterRingIsNeverALinkSource) {
    // (0, 1) has a wall neighbour and no floor, but lies on the ring.
    const auto world = makeWorld({
        "# ",
        "##",
        "# ",
    });
    // Had (0, 1) been a source, this square would hold its index.
    EXPECT_EQ(world->cellAt(1, 1).revealLink, -1);
    EXPECT_EQ(world->cellAt(0, 1).revealLink, cellIndex(1, 1)); // (1, 1) is a source
}

struct LimitCase {
    // Serves both as the trace label and as the word the error message must contain.
    const char* what;
    std::uint8_t code;
    std::int32_t allowed;
};

TEST(LevelLoader, RefusesLevelsBeyondTheTables) {
    // Monsters get one fewer than the table holds because the player takes slot 0.
    const std::vector<LimitCase> cases = {
        {"doors", 200, kMaxDoors},
        {"switches", 180, kMaxSwitches},
        {"monsters", 64, kMaxActors - 1},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> codes(kCellCount, 32);
        for (std::int32_t i = 0; i < c.allowed; ++i) {
            codes[i * 3] = c.code;
        }
        World atLimit;
        EXPECT_TRUE(atLimit.buildLevel(codes.data(), codes.size(), "full.raw"));

        // The squares used so far are 0, 3, 6 and so on, so this index is the next free one and
        // adds exactly one record too many.
        codes[c.allowed * 3] = c.code;
        World beyond;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(beyond.buildLevel(codes.data(), codes.size(), "full.raw"));
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("full.raw"), std::string::npos) << message;
        EXPECT_NE(message.find(c.what), std::string::npos) << message;
        // The message must give the number the level asked for, not the limit.
        EXPECT_NE(message.find(std::to_string(c.allowed + 1)), std::string::npos) << message;
        // A refused level leaves the player as its single actor, even when monsters were what
        // overflowed.
        EXPECT_EQ(beyond.actorCount, 1);
    }
}

TEST(LevelLoader, ReadsFilesOfAnyLength) {
    test::TempDir dir;
    std::vector<std::uint8_t> codes(kCellCount, Wall1Code);
    codes[100] = FloorCode;

    // Code 64 would make monsters if it were read, so the actor count of 1 below proves that bytes
    // past the last square are ignored.
    std::vector<std::uint8_t> longer(kCellCount + 500, 64); // trailing bytes are not monsters
    std::copy(codes.begin(), codes.end(), longer.begin());
    test::writeFile(dir.file("long.raw"), longer);
    World fromLong;
    ASSERT_TRUE(fromLong.loadLevel(dir.data(), "long.raw"));
    EXPECT_EQ(fromLong.actorCount, 1);
    EXPECT_EQ(fromLong.cellByIndex(100).kind, CellKind::Floor);

    // A file of 1000 bytes fills indexes 0 to 999, and the squares after that become void.
    std::vector<std::uint8_t> shorter(codes.begin(), codes.begin() + 1000);
    test::writeFile(dir.file("short.raw"), shorter);
    World fromShort;
    ASSERT_TRUE(fromShort.loadLevel(dir.data(), "short.raw"));
    EXPECT_EQ(fromShort.cellByIndex(999).kind, CellKind::Wall);
    EXPECT_EQ(fromShort.cellByIndex(1000).kind, CellKind::Void);
    EXPECT_EQ(fromShort.cellByIndex(kCellCount - 1).kind, CellKind::Void);
}

TEST(LevelLoader, MissingFileFailsNamingIt) {
    test::TempDir dir;
    const std::string path = dir.file("absent.raw");
    World world;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(world.loadLevel(dir.data(), "absent.raw"));
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("cannot open " + path), std::string::npos) << message;
    // This is the system's own text for a missing file, so the message has to pass on the cause as
    // well as the path.
    EXPECT_NE(message.find("No such file"), std::string::npos) << message;
}

} // namespace
} // namespace failsafe
