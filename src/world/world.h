#pragma once

#include "world/actor.h"
#include "world/game_events.h"
#include "world/rules.h"
#include "world/texture_list.h"
#include "world/vector_math.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace failsafe {

class DataFolder;

// The level's file in the data folder.
inline constexpr const char* kLevelFileName = "map2.raw";

inline constexpr std::int32_t kGridSize = 128;
inline constexpr std::int32_t kCellCount = kGridSize * kGridSize;

// The place of square (x, y) in the grid's tables, which run row by row.
constexpr std::int32_t cellIndex(std::int32_t x, std::int32_t y) {
    return y * kGridSize + x;
}
inline constexpr std::int32_t kMaxDoors = 100;
inline constexpr std::int32_t kMaxSwitches = 100;
inline constexpr std::int32_t kMaxActors = 40;  // the player's record and 39 monsters
inline constexpr std::int32_t kMaxRayHits = 21; // 20 door passages and the end marker
inline constexpr std::int32_t kTextCapacity = 500;

enum class CellKind : std::uint8_t { Void = 0, Floor = 1, Wall = 2, Door = 3 };

enum SwitchId : std::int32_t { EmergencyPower = 0, SelfDestruct = 1 };

struct Cell {
    std::uint8_t seen = 0;
    CellKind kind = CellKind::Void;
    std::uint8_t textureId = 0;
    std::int32_t revealLink = -1;
    float doorClosure = 0.0f; // 255 closed down to 19.99 open; door squares only
    std::uint8_t isDoor = 0;
    std::uint8_t isSwitch = 0;
    Vec2 boxOffset{0.0f, 0.0f}; // the solid box that rays and shots meet
    Vec2 boxSize{1.0f, 1.0f};
};

struct DoorRecord {
    std::int32_t cellIndex = 0;
    std::int32_t speed = 0;     // closure change per tick: -2 opening or open, 0 closed, 2 closing
    std::int32_t openTimer = 0; // counts door updates (frames) while fully open
    std::int32_t locked = 0;
};

struct SwitchRecord {
    std::int32_t cellIndex = 0;
    std::int32_t used = 0;
    std::int32_t switchId = EmergencyPower;
};

// One face met by a view ray.
struct RayHit {
    float texU = 0.0f;
    float depth = 0.0f; // distance from the origin along the view direction
    std::int32_t cellIndex = 0;
};

// The squares a ray or shot walk has tested since it began or last passed a door:
// those whose stamp is the current one. A stamp per square instead of a list of the
// squares tested: forgetting them all is one increment, and asking costs one read.
// Walks on several threads at once each take their own set.
struct ProbeSet {
    std::array<std::uint16_t, kCellCount> stamps{};
    std::uint16_t stamp = 0;

    // Starts a new set of tested squares.
    void forget();
    // Adds the square to the tested ones; false when it was there already.
    bool take(std::int32_t index);
};

// The most squares one view ray marks: every sample's square and every face it meets.
inline constexpr std::int32_t kSeenMarksPerRay = kWalkSteps + kMaxRayHits;

// The squares view rays cast beside others would have marked as seen, in the order
// they would have marked them. Marked afterwards, in the order of the rays, they give
// what the same rays cast one after another give: a face's first sight reveals the
// square behind it, and which ray sees a face first decides that. Each thread has
// one, and its count is written at every mark: on a cache line of its own.
class alignas(64) SeenLog {
public:
    explicit SeenLog(std::int32_t rays) : marks(static_cast<std::size_t>(rays) * kSeenMarksPerRay) {}

    void clear() { count = 0; }
    void passed(std::int32_t index) { add(index); }
    void hit(std::int32_t index) { add(~index); }

private:
    friend class World;
    // Only a caller that casts more rays than it made room for runs out; the marks
    // past the end are dropped rather than written outside.
    void add(std::int32_t entry) {
        if (count < static_cast<std::int32_t>(marks.size())) {
            marks[static_cast<std::size_t>(count++)] = entry;
        }
    }

    std::vector<std::int32_t> marks; // a passed square's index, or ~index for a face met
    std::int32_t count = 0;
};

struct MapBounds {
    std::int32_t minX = 128;
    std::int32_t minY = 128;
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Reads the level file `name` of the data folder; false (with one line on stderr
    // naming the file and the cause) when it cannot be opened or holds more doors,
    // switches or monsters than the tables have room for. A short file leaves the
    // missing squares void.
    bool loadLevel(const DataFolder& data, const char* name = kLevelFileName);
    // Builds the level from map codes already in memory; sourceName names them in
    // messages. Missing squares (size below 16384) are void; bytes past 16384 are
    // ignored.
    bool buildLevel(const std::uint8_t* codes, std::size_t size, const char* sourceName);

    // The record of square (x, y), or outsideCell off the grid.
    const Cell& cellAt(std::int32_t x, std::int32_t y) const;
    // As cellAt, but unseen squares answer outsideCell too.
    const Cell& seenCellAt(std::int32_t x, std::int32_t y) const;
    const Cell& cellByIndex(std::int32_t index) const;

    // Walks a view ray and marks the squares it passes as seen: the rays of the
    // 320 columns of the view at scale 1, which decide what the map shows.
    std::int32_t castViewRay(const Vec2& origin, const Vec2& end, const Vec2& viewDir, RayHit* hits);
    // The same walk for a column that only a higher render scale or a wider aspect
    // draws: it marks nothing, so that what counts as seen never depends on them.
    std::int32_t castPictureRay(const Vec2& origin, const Vec2& end, const Vec2& viewDir, RayHit* hits);
    // The same walks for a thread that casts beside others: with its own probes, and
    // changing nothing of the world. A view ray (seen given) notes the squares it
    // would mark; markSeen marks them once every ray is cast.
    std::int32_t castRayBeside(const Vec2& origin, const Vec2& end, const Vec2& viewDir, RayHit* hits,
                               ProbeSet& probes, SeenLog* seen) const;
    void markSeen(const SeenLog& log);
    bool intersectCell(const Vec2& origin, const Vec2& end, float cellX, float cellY, Vec2& hitPoint,
                       float& texU) const;

    void moveWithCollision(Vec2& position, Vec2& velocity, float bodySize, std::int32_t ownIndex) const;

    void useAt(std::int32_t x, std::int32_t y);
    void updateDoors(float step);

    void fireShot(const Vec2& origin, const Vec2& end, float damage);
    bool shotHitsActor(const Vec2& origin, const Vec2& segmentEnd, std::int32_t actorIndex) const;

    std::array<std::uint8_t, kCellCount> codeGrid{}; // CellKind per square once loaded
    // Per square, bit k set when square k of the 3 by 3 block around it is solid (its
    // code above 1), k counting rows top to bottom and each row left to right: the
    // order in which a walk probes them. buildLevel keeps it in step with codeGrid;
    // whatever else changes codeGrid calls findSolidNeighbours.
    std::array<std::uint16_t, kCellCount> solidNeighbours{};
    void findSolidNeighbours();
    std::array<Cell, kCellCount> cells{};
    // The squares the world's own walks have tested.
    ProbeSet probes;
    std::int32_t doorCount = 0;
    std::array<DoorRecord, kMaxDoors> doors{};
    std::int32_t switchCount = 0;
    std::array<SwitchRecord, kMaxSwitches> switches{};
    Cell outsideCell{};
    std::uint8_t radioPending = 0;
    std::int32_t radioIndex = 0;
    std::int32_t objectiveIndex = 0;
    std::array<std::array<char, kTextCapacity>, 3> radioTexts{};
    std::array<std::array<char, kTextCapacity>, 3> objectiveTexts{};
    MapBounds mapBounds{};
    std::array<std::unique_ptr<Actor>, kMaxActors> actors{};
    std::int32_t actorCount = 0;
    // What the doors, switches and shots did this frame; the game clears it.
    GameEventList events;

private:
    // One square from its map code: its cell, and its door, switch or monster record.
    void decodeSquare(std::int32_t x, std::int32_t y);
    void linkBuriedWalls();
    // Off-grid squares are never probed, marked or hit; they read as void.
    bool isInsideGrid(std::int32_t x, std::int32_t y) const {
        return x >= 0 && x < kGridSize && y >= 0 && y < kGridSize;
    }

    // The nearest solid face met so far in one step of a ray or shot walk.
    struct StepHit {
        float distance = 1000000.0f;
        std::int32_t cellIndex = -1;
        Vec2 point{};
        float texU = 0.0f;

        bool found() const { return distance < 900000.0f; }
    };

    // Face test shared by the squares' solid boxes and the actors' target boxes.
    static bool segmentEntersBox(const Vec2& a, const Vec2& b, float x0, float y0, float width, float height,
                                 Vec2& hitPoint, float& texU);
    // The square under a sample point of a walk, by its 20.12 fixed-point coordinates.
    static void squareOf(const Vec2& point, std::int32_t& column, std::int32_t& row);
    struct SampleSquares {
        std::array<std::int32_t, kWalkSteps> columns;
        std::array<std::int32_t, kWalkSteps> rows;
    };
    static void sampleSquares(const Vec2& origin, const Vec2& end, SampleSquares& squares);
    // Bit k set for each solid square k of the 3 by 3 block around (column, row), as
    // in solidNeighbours.
    std::uint32_t solidBlock(std::int32_t column, std::int32_t row) const;
    std::uint32_t countSolidBlock(std::int32_t column, std::int32_t row) const;
    // Tests the solid squares (a solidBlock mask) of the block around (column, row)
    // that the walk has not tested yet; true when a face nearer than `nearest` was
    // found and taken.
    bool probeBlock(const Vec2& origin, const Vec2& end, std::int32_t column, std::int32_t row,
                    std::uint32_t solid, ProbeSet& tested, StepHit& nearest) const;
    bool letsWalkPass(std::int32_t index) const;
    // A ray's hit square becomes seen, and at its first sight the square it reveals.
    void markHitSeen(std::int32_t index);
    struct MarkNow;
    struct MarkLater;
    // Marks says what becomes of the squares the walk passes and the faces it meets.
    template <typename Marks>
    std::int32_t walkViewRay(const Vec2& origin, const Vec2& end, const Vec2& viewDir, RayHit* hits,
                             ProbeSet& tested, Marks marks) const;
    void reportHit(const Actor& actor, std::int32_t actorIndex, float damage);

    bool blocksBody(std::int32_t column, std::int32_t row) const;
    bool resolveSquareContacts(Vec2& position, Vec2& velocity, float halfSide, bool corners) const;
};

} // namespace failsafe
