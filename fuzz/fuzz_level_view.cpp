// A player's own level seen through the renderer: frames drawn from where a player
// can stand at the grid's edge, looking out of the grid and along it, and through
// open doors, must draw without reading or writing outside any buffer.
#include "headless/headless_platform.h"
#include "platform/data_folder.h"
#include "render/renderer.h"
#include "support/fixtures.h"
#include "support/fuzz_file.h"
#include "world/world.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace failsafe {
namespace {

using fuzz::check;

constexpr float kEast = 0.0f;
constexpr float kWest = 3.1415927f;
constexpr float kSouth = 4.712389f;

// The tests' own small data folder, made once per fuzzer process.
struct ScratchDataFolder {
    ScratchDataFolder() { test::writeDataFolder(folder.path().string()); }
    std::string path() const { return folder.path().string(); }

    test::TempDir folder;
};

struct View {
    Vec2 position;
    float angle;
};

bool isOnOuterRing(std::int32_t x, std::int32_t y) {
    return x == 0 || y == 0 || x == kGridSize - 1 || y == kGridSize - 1;
}

// The first floor square of the outer ring, looking out of the grid and along it.
std::int32_t edgeViews(const World& world, std::array<View, 4>& views) {
    for (std::int32_t index = 0; index < kCellCount; ++index) {
        const std::int32_t x = index % kGridSize;
        const std::int32_t y = index / kGridSize;
        if (!isOnOuterRing(x, y) || world.cells[index].kind != CellKind::Floor) {
            continue;
        }
        const Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        const float outward = y == 0 ? kNorth : y == kGridSize - 1 ? kSouth : x == 0 ? kWest : kEast;
        views[0] = View{centre, outward};
        views[1] = View{centre, outward + kNorth};
        return 2;
    }
    return 0;
}

std::int32_t firstFloorIndex(const World& world) {
    for (std::int32_t index = 0; index < kCellCount; ++index) {
        if (world.cells[index].kind == CellKind::Floor) {
            return index;
        }
    }
    return -1;
}

std::unique_ptr<Renderer> startRenderer(const ScratchDataFolder& folder, Platform& platform, World& world) {
    auto renderer = std::make_unique<Renderer>();
    check(renderer->init(platform, &world, DataFolder(folder.path())),
          "renderer starts on the fuzzer's data folder");
    return renderer;
}

void drawViews(Renderer& renderer, Platform& platform, const std::array<View, 4>& views, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        renderer.renderFrame(platform, views[i].position, views[i].angle, i % 2 == 1);
    }
}

} // namespace
} // namespace failsafe

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace failsafe;
    static const ScratchDataFolder folder;
    static HeadlessPlatform platform;
    static World startWorld;
    static const std::unique_ptr<Renderer> renderer = startRenderer(folder, platform, startWorld);

    auto world = std::make_unique<World>();
    if (!world->buildLevel(data, size, "fuzz input")) {
        return 0;
    }
    renderer->view.world = world.get();
    renderer->pda.world = world.get();

    std::array<View, 4> views{};
    drawViews(*renderer, platform, views, edgeViews(*world, views));

    // Through every door, opened, from the first floor square and from just off the
    // grid, where a player pushed along the edge may stand.
    for (std::int32_t i = 0; i < world->doorCount; ++i) {
        world->cells[world->doors[i].cellIndex].doorClosure = 19.99f;
    }
    std::int32_t count = 0;
    const std::int32_t first = firstFloorIndex(*world);
    if (first >= 0) {
        const Vec2 centre{static_cast<float>(first % kGridSize) + 0.5f,
                          static_cast<float>(first / kGridSize) + 0.5f};
        views[count++] = View{centre, kEast};
        views[count++] = View{centre, kSouth};
    }
    views[count++] = View{Vec2{-0.5f, 64.5f}, kEast};
    drawViews(*renderer, platform, views, count);

    renderer->view.world = &startWorld;
    renderer->pda.world = &startWorld;
    return 0;
}
