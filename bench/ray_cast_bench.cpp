#include "committed_game.h"
#include "render/renderer.h"
#include "world/world.h"

#include <array>
#include <cmath>

namespace failsafe::bench {
namespace {

// One frame's 320 view rays from a placement on the committed level, laid out
// across the picture as the renderer lays them.
void BM_CastViewRays(benchmark::State& state, Placement eye) {
    CommittedGame committed;
    if (!committed.start(state)) {
        return;
    }
    World& world = committed.world();
    const Vec2 dir = viewDirection(eye.angle);
    const float sideAngle = eye.angle - kNorth;
    const Vec2 side = viewDirection(sideAngle);
    const Vec2 farCentre{eye.position.x + 20.0f * dir.x, eye.position.y + 20.0f * dir.y};
    std::array<Vec2, kScreenWidth> ends{};
    for (std::int32_t i = 0; i < kScreenWidth; ++i) {
        // 0.003125 is 1/320, so neighbouring columns end 20 / 320 = 0.0625 squares apart, and
        // column kCentreColumn looks straight ahead.
        const float sideReach = 20.0f * (static_cast<float>(i - kCentreColumn) * 0.003125f);
        ends[i] = Vec2{farCentre.x + sideReach * side.x, farCentre.y + sideReach * side.y};
    }
    std::array<RayHit, kMaxRayHits> hits{};
    for (auto _ : state) {
        std::int32_t records = 0;
        for (const Vec2& end : ends) {
            records += world.castViewRay(eye.position, end, dir, hits.data());
        }
        // Using the summed counts and the buffer keeps the compiler from dropping the casts.
        benchmark::DoNotOptimize(records);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK_CAPTURE(BM_CastViewRays, start, kStartView)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CastViewRays, corridor, kCorridorView)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CastViewRays, monster_room, kMonsterRoomView)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace failsafe::bench
