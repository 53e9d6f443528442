#include "support/fixtures.h"
#include "world/world.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>

namespace failsafe {
namespace {

constexpr std::int32_t kColumns = 320;

// A 20 by 20 room with pillars, a thick inner wall, and two half-open doors
// leading into side rooms, seen from near one corner so the rays run long.
std::unique_ptr<World> makeRoom() {
    auto world = test::makeWorld(
        {
            "######################", "#....................#", "#....................#",
            "#...#.....#.....#....#", "#....................#", "#....................#",
            "#.......#####........#", "#.......#####........#", "#...#...#####...#....#",
            "#....................#", "#....................#", "#....................#",
            "#...#.....#.....#....#", "#....................#", "#....................#",
            "######|#######-#######", "#.....#.......#......#", "#.....#.......#......#",
            "######################",
        },
        40, 40);
    for (std::int32_t i = 0; i < world->doorCount; ++i) {
        world->cells[world->doors[i].cellIndex].doorClosure = 120.0f;
    }
    return world;
}

// One frame's view rays, laid out across the picture as the renderer does.
void BM_CastViewRaysForOneFrame(benchmark::State& state) {
    auto world = makeRoom();
    const Vec2 eye{41.5f, 41.5f};
    const float angle = -0.6f;
    const Vec2 dir{std::cos(angle), -std::sin(angle)};
    const float quarterTurn = 1.57079637f;
    const Vec2 side{std::cos(angle - quarterTurn), -std::sin(angle - quarterTurn)};
    std::array<RayHit, kMaxRayHits> hits{};
    for (auto _ : state) {
        std::int32_t records = 0;
        for (std::int32_t i = 0; i < kColumns; ++i) {
            const float f = static_cast<float>(i - 160) * 0.003125f;
            const Vec2 end{eye.x + 20.0f * dir.x + 20.0f * f * side.x,
                           eye.y + 20.0f * dir.y + 20.0f * f * side.y};
            records += world->castViewRay(eye, end, dir, hits.data());
        }
        benchmark::DoNotOptimize(records);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kColumns);
}
BENCHMARK(BM_CastViewRaysForOneFrame)->Repetitions(15)->ReportAggregatesOnly(true);

} // namespace
} // namespace failsafe
