#include "committed_game.h"
#include "render/renderer.h"
#include "world/world.h"

#include <algorithm>

namespace failsafe::bench {
namespace {

void drawViews(benchmark::State& state, Renderer& renderer, const Placement& eye) {
    for (auto _ : state) {
        renderer.drawView(eye.position, eye.angle, false);
        benchmark::DoNotOptimize(renderer.display.frameBuffer.data());
        benchmark::ClobberMemory();
    }
}

// One frame of the 3-D view (no copy to the display) from a placement on the
// committed level, with the level's monsters where they start.
void BM_RenderFrame(benchmark::State& state, Placement eye, bool staged) {
    CommittedGame committed;
    if (!committed.start(state)) {
        return;
    }
    if (staged) {
        committed.stageThreeMonsters(eye);
    }
    drawViews(state, committed.renderer(), eye);
}
BENCHMARK_CAPTURE(BM_RenderFrame, start, kStartView, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderFrame, corridor, kCorridorView, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderFrame, wall, kWallView, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderFrame, monster_room, kMonsterRoomView, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderFrame, staged, kStartView, true)->Unit(benchmark::kMicrosecond);

// The start view with its monsters all hidden, then with the given number of them
// (-1: every monster of the level) spread over the atrium 2.5 to 10 squares ahead.
void BM_RenderMonsters(benchmark::State& state, std::int32_t count) {
    CommittedGame committed;
    if (!committed.start(state)) {
        return;
    }
    committed.hideMonsters(kStartView);
    const std::int32_t monsters = committed.world().actorCount - 1;
    const auto shown = count < 0 ? monsters : std::min(count, monsters);
    for (std::int32_t k = 1; k <= shown; ++k) {
        const float ahead =
            2.5f + 7.5f * static_cast<float>(k - 1) / static_cast<float>(std::max(shown - 1, 1));
        const float across = static_cast<float>((k * 7) % 9 - 4) / 4.0f; // -1 to 1
        committed.placeMonster(k, kStartView, ahead, across * 0.4f * ahead);
    }
    drawViews(state, committed.renderer(), kStartView);
}
BENCHMARK_CAPTURE(BM_RenderMonsters, 0, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderMonsters, 8, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderMonsters, all, -1)->Unit(benchmark::kMicrosecond);

// Down the long corridor toward the wall at its north end (its face is y = 28), from
// the given number of squares away; from 30 the rays end before it.
void BM_RenderDistance(benchmark::State& state) {
    CommittedGame committed;
    if (!committed.start(state)) {
        return;
    }
    const Placement eye{{105.5f, 28.0f + static_cast<float>(state.range(0))}, kNorth};
    committed.hideMonsters(eye);
    drawViews(state, committed.renderer(), eye);
}
BENCHMARK(BM_RenderDistance)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Arg(30)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace failsafe::bench
