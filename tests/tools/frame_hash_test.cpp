// The pictures the game draws, pinned bit for bit: a hash of every frame of the
// committed mission, and of the picture, the view rays and the seen squares of 500
// seeded random views of the committed level. Any change to the renderer or the
// world that moves one pixel, one ray record or one seen square fails here, with the
// first frames that differ named.
//
// After a change that is meant to alter the pictures, write the file again with
//   FAILSAFE_WRITE_FRAME_HASHES=tests/replay/frame_hashes.txt build/bin/failsafe_tools_tests
//       --gtest_filter='FrameHashes.*'
// and say in the commit why every differing frame had to change.

#include "render/renderer.h"
#include "replay/replay_script.h"
#include "shell/game.h"
#include "tools/replay_frames.h"
#include "world/world.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace failsafe {
namespace {

using test::Hash;
using test::shownPictureHash;

const std::string kSourceDir = FAILSAFE_SOURCE_DIR;
const std::string kMissionScript = kSourceDir + "/tests/replay/mission.txt";
const std::string kHashFile = kSourceDir + "/tests/replay/frame_hashes.txt";
const DataFolder kCommittedData(kSourceDir + "/data");

constexpr std::uint32_t kPlacementSeed = 20261218;
constexpr std::int32_t kPlacementCount = 500;
constexpr std::int32_t kScatterReach = 8; // squares around the player that monsters are put in

// One line per frame of the mission script, "mission FRAME HASH".
std::vector<std::string> missionLines() {
    std::vector<std::string> lines;
    std::vector<ReplayCommand> commands;
    std::string error;
    if (!loadReplayScript(kMissionScript, commands, error)) {
        ADD_FAILURE() << error;
        return lines;
    }
    ReplaySession session;
    if (!session.start(kCommittedData)) {
        ADD_FAILURE() << "the game did not start from " << kCommittedData.root();
        return lines;
    }
    test::runFrameByFrame(session, commands, [&] {
        lines.push_back("mission " + std::to_string(session.frameCount()) + " " +
                        shownPictureHash(session.platform()));
    });
    return lines;
}

// Exactly defined draws from a Mersenne twister (the standard distributions are not
// the same on every library).
class Draw {
public:
    explicit Draw(std::uint32_t seed) : engine(seed) {}

    float unit() { return static_cast<float>(engine() >> 8) * (1.0f / 16777216.0f); }
    std::int32_t below(std::int32_t count) {
        return static_cast<std::int32_t>(engine() % static_cast<std::uint32_t>(count));
    }
    std::int32_t between(std::int32_t low, std::int32_t high) { return low + below(high - low + 1); }

private:
    std::mt19937 engine;
};

bool isFloor(const World& world, std::int32_t x, std::int32_t y) {
    return world.cellAt(x, y).kind == CellKind::Floor;
}

Vec2 randomFloorPoint(const World& world, Draw& draw) {
    for (;;) {
        const std::int32_t x = draw.below(kGridSize);
        const std::int32_t y = draw.below(kGridSize);
        if (isFloor(world, x, y)) {
            return Vec2{static_cast<float>(x) + draw.unit(), static_cast<float>(y) + draw.unit()};
        }
    }
}

// Doors anywhere from shut to open, a share of them at either end.
void setRandomDoorClosures(World& world, Draw& draw) {
    for (std::int32_t i = 0; i < world.doorCount; ++i) {
        float& closure = world.cells[world.doors[i].cellIndex].doorClosure;
        switch (draw.below(4)) {
        case 0:
            closure = 255.0f;
            break;
        case 1:
            closure = 19.99f;
            break;
        default:
            closure = 19.99f + draw.unit() * (255.0f - 19.99f);
            break;
        }
    }
}

// Some monsters moved onto floor near the player, alive, being hit or dead.
void scatterMonsters(World& world, const Vec2& player, Draw& draw) {
    const std::int32_t share = draw.below(4); // of 3: none, a third, two thirds, all
    for (std::int32_t i = 1; i < world.actorCount; ++i) {
        Actor& monster = *world.actors[i];
        if (draw.below(3) >= share) {
            continue;
        }
        const std::int32_t x =
            static_cast<std::int32_t>(player.x) + draw.between(-kScatterReach, kScatterReach);
        const std::int32_t y =
            static_cast<std::int32_t>(player.y) + draw.between(-kScatterReach, kScatterReach);
        if (!isFloor(world, x, y)) {
            continue;
        }
        monster.position = Vec2{static_cast<float>(x) + 0.2f + 0.6f * draw.unit(),
                                static_cast<float>(y) + 0.2f + 0.6f * draw.unit()};
        const std::int32_t fate = draw.below(5);
        monster.health = fate == 0 ? 0.0f : 100.0f;
        monster.hitTimer = fate == 1 ? static_cast<float>(draw.between(1, 10)) : 0.0f;
    }
}

// The records of the 320 view rays, cast as the frame casts them.
std::string viewRayHash(World& world, const Vec2& position, float angle) {
    const Vec2 dir = viewDirection(angle);
    const float sideAngle = angle - kHalfPi;
    const Vec2 side = viewDirection(sideAngle);
    const Vec2 farCentre{position.x + kFarPlaneDistance * dir.x, position.y + kFarPlaneDistance * dir.y};
    Hash hash;
    std::array<RayHit, kMaxRayHits> hits{};
    for (std::int32_t i = 0; i < kScreenWidth; ++i) {
        const float sideReach = kFarPlaneDistance * (static_cast<float>(i - kCentreColumn) * kColumnSpread);
        const Vec2 end{farCentre.x + sideReach * side.x, farCentre.y + sideReach * side.y};
        const std::int32_t count = world.castViewRay(position, end, dir, hits.data());
        hash.addValue(count);
        for (std::int32_t j = 0; j < count && j < kMaxRayHits; ++j) {
            hash.addValue(hits[j].texU);
            hash.addValue(hits[j].depth);
            hash.addValue(hits[j].cellIndex);
        }
    }
    return hash.hex();
}

std::string seenSquaresHash(const World& world) {
    Hash hash;
    for (const Cell& cell : world.cells) {
        hash.addValue(cell.seen);
    }
    return hash.hex();
}

// Before placement n is drawn, e.g. to move the threads' stretches.
using BeforePlacement = std::function<void(SceneView& view, std::int32_t n)>;

// One line per placement, "placement N frame HASH seen HASH rays HASH", the walls
// and the floor and ceiling shared by the given number of threads (the game itself
// draws 320 x 240 on one).
std::vector<std::string> placementLines(std::int32_t threads = 1, const BeforePlacement& before = {}) {
    std::vector<std::string> lines;
    HeadlessPlatform host;
    Game game;
    if (!game.init(host, kCommittedData)) {
        ADD_FAILURE() << "the game did not start from " << kCommittedData.root();
        return lines;
    }
    World& world = *game.world;
    Renderer& renderer = *game.renderer;
    RenderPool pool(threads);
    renderer.view.pool = &pool;
    Draw draw(kPlacementSeed);
    for (std::int32_t n = 0; n < kPlacementCount; ++n) {
        const Vec2 position = randomFloorPoint(world, draw);
        const float angle = draw.unit() * 6.2831855f;
        const bool firing = draw.below(4) == 0;
        setRandomDoorClosures(world, draw);
        scatterMonsters(world, position, draw);
        world.radioPending = static_cast<std::uint8_t>(draw.below(2));
        for (Cell& cell : world.cells) {
            cell.seen = 0;
        }

        if (before) {
            before(renderer.view, n);
        }
        renderer.renderFrame(host, position, angle, firing);
        Hash frame;
        frame.add(renderer.display.frameBuffer.data(), renderer.display.frameBuffer.size());
        const std::string seen = seenSquaresHash(world);
        lines.push_back("placement " + std::to_string(n) + " frame " + frame.hex() + " seen " + seen +
                        " rays " + viewRayHash(world, position, angle));
    }
    return lines;
}

std::vector<std::string> readHashFile(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line[0] != '#') {
            lines.push_back(line);
        }
    }
    return lines;
}

bool writeHashFile(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream file(path);
    file << "# Hashes of every mission frame and of 500 seeded views; see tests/tools/frame_hash_test.cpp\n";
    for (const std::string& line : lines) {
        file << line << '\n';
    }
    return static_cast<bool>(file);
}

TEST(FrameHashes, EveryMissionFrameAndSeededViewIsUnchanged) {
    std::vector<std::string> computed = missionLines();
    const std::vector<std::string> placements = placementLines();
    computed.insert(computed.end(), placements.begin(), placements.end());
    ASSERT_GT(computed.size(), static_cast<std::size_t>(kPlacementCount));

    if (const char* target = std::getenv("FAILSAFE_WRITE_FRAME_HASHES")) {
        ASSERT_TRUE(writeHashFile(target, computed)) << "cannot write " << target;
        GTEST_SKIP() << "wrote " << computed.size() << " hashes to " << target;
    }

    const std::vector<std::string> expected = readHashFile(kHashFile);
    ASSERT_EQ(expected.size(), computed.size()) << "in " << kHashFile;
    std::int32_t differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != computed[i] && ++differing <= 10) {
            ADD_FAILURE() << "expected " << expected[i] << "\n     got " << computed[i];
        }
    }
    EXPECT_EQ(differing, 0) << "lines of " << expected.size() << " differ";
}

void expectPlacementsUnchanged(const std::vector<std::string>& computed) {
    const std::vector<std::string> expected = readHashFile(kHashFile);
    ASSERT_EQ(computed.size(), static_cast<std::size_t>(kPlacementCount));
    ASSERT_GE(expected.size(), computed.size());
    const std::size_t first = expected.size() - computed.size();
    for (std::size_t i = 0; i < computed.size(); ++i) {
        ASSERT_EQ(computed[i], expected[first + i]);
    }
}

TEST(FrameHashes, FourThreadsDrawEverySeededViewToTheSameBytes) {
    expectPlacementsUnchanged(placementLines(4));
}

// The stretches' edges follow the threads' times, so any edges must draw the same
// bytes: here each view is drawn with one stretch squeezed to its narrowest, a
// different one each time, and the others wide.
TEST(FrameHashes, StretchesOfUnevenWidthsDrawTheSameBytes) {
    expectPlacementsUnchanged(placementLines(4, [](SceneView& view, std::int32_t n) {
        view.stretchEdges.reset(view.viewWidth, 4);
        std::array<float, kMaxRenderThreads> times{1.0f, 1.0f, 1.0f, 1.0f};
        times[static_cast<std::size_t>(n % 4)] = 1e6f;
        for (std::int32_t frame = 0; frame < 1 + n % 7; ++frame) {
            view.stretchEdges.balance(times);
        }
    }));
}

} // namespace
} // namespace failsafe
