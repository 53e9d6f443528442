#include "committed_game.h"
#include "render/renderer.h"
#include "world/world.h"

#include <chrono>
#include <thread>
#include <vector>

namespace failsafe::bench {
namespace {

// The shape of a benchmark's arguments: scale:N and threads:T, and the width at
// scale 1 of its aspect.
RenderShape shapeOf(const benchmark::State& state, std::int32_t baseWidth) {
    RenderShape shape;
    shape.scale = static_cast<std::int32_t>(state.range(0));
    shape.baseWidth = baseWidth;
    shape.threads = static_cast<std::int32_t>(state.range(1));
    return shape;
}

// BM_Floor at a picture's size: one shaded texel written per pixel, the floor that
// the frames of that size are read against.
void BM_FloorScaled(benchmark::State& state, std::int32_t baseWidth) {
    CommittedGame committed;
    if (!committed.start(state, shapeOf(state, baseWidth))) {
        return;
    }
    Renderer& renderer = committed.renderer();
    const std::uint8_t* const texels = renderer.view.textures[Floor2]->pixels.get();
    const std::uint8_t* const shades = renderer.display.shadeTable.data();
    std::uint8_t* const picture = renderer.display.frameBuffer.data();
    const std::int32_t width = renderer.display.width();
    const std::int32_t height = renderer.display.height();
    const std::int32_t scale = renderer.display.shape().scale;
    for (auto _ : state) {
        drawFloorPicture(picture, texels, shades, width, height, scale);
        benchmark::DoNotOptimize(picture);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_FloorScaled, 4x3, kScreenWidth)
    ->ArgNames({"scale", "threads"})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FloorScaled, 16x9, 427)
    ->ArgNames({"scale", "threads"})
    ->Args({4, 1})
    ->Unit(benchmark::kMicrosecond);

// The 3-D view alone at a render scale, an aspect and a thread count: each thread
// count has its pair at the same size, for the speed-up as a ratio. Timed by the wall
// clock, as the other threads' work counts; give bench/run.sh several cores
// (FAILSAFE_BENCH_CORE=2-5) for threads:4 to mean anything.
void BM_RenderFrameScaled(benchmark::State& state, Placement eye, std::int32_t baseWidth) {
    CommittedGame committed;
    if (!committed.start(state, shapeOf(state, baseWidth))) {
        return;
    }
    Renderer& renderer = committed.renderer();
    for (auto _ : state) {
        renderer.drawView(eye.position, eye.angle, false);
        benchmark::DoNotOptimize(renderer.display.frameBuffer.data());
        benchmark::ClobberMemory();
    }
    const double pixels = static_cast<double>(renderer.display.width()) * renderer.display.height();
    state.counters["Mpixels/s"] =
        benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_RenderFrameScaled, start, kStartView, kScreenWidth)
    ->ArgNames({"scale", "threads"})
    ->ArgsProduct({{1, 2, 4}, {1, 4}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderFrameScaled, corridor, kCorridorView, kScreenWidth)
    ->ArgNames({"scale", "threads"})
    ->ArgsProduct({{2, 4}, {1, 4}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderFrameScaled, monster_room, kMonsterRoomView, kScreenWidth)
    ->ArgNames({"scale", "threads"})
    ->ArgsProduct({{2, 4}, {1, 4}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
// 1708 x 960, the 16:9 picture that a 1920 x 1080 screen shows at factor 1.
BENCHMARK_CAPTURE(BM_RenderFrameScaled, start_16x9, kStartView, 427)
    ->ArgNames({"scale", "threads"})
    ->ArgsProduct({{4}, {1, 4}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// A whole frame as the window shows it: the view drawn, copied into the display's
// back buffer and flipped, and the shown picture turned into 32-bit colour on the
// threads that drew it, as the window's present does (all but the texture upload).
void BM_ShownFrameScaled(benchmark::State& state) {
    CommittedGame committed;
    if (!committed.start(state, shapeOf(state, kScreenWidth))) {
        return;
    }
    Renderer& renderer = committed.renderer();
    const FlipChain& chain = committed.platform.display();
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(chain.size().pixels()));
    for (auto _ : state) {
        renderer.renderFrame(committed.platform, kStartView.position, kStartView.angle, false);
        chain.convertToArgb(argb.data(), 0, renderer.pool.get());
        benchmark::DoNotOptimize(argb.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShownFrameScaled)
    ->ArgNames({"scale", "threads"})
    ->Args({4, 1})
    ->Args({4, 4})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The display's conversion of the picture to 32-bit colour at a render scale: the
// present step's own work before the texture upload, on one thread or shared by four.
void BM_PresentFrameScaled(benchmark::State& state) {
    CommittedGame committed;
    if (!committed.start(state, shapeOf(state, kScreenWidth))) {
        return;
    }
    committed.renderer().renderFrame(committed.platform, kStartView.position, kStartView.angle, false);
    const FlipChain& chain = committed.platform.display();
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(chain.size().pixels()));
    RenderPool pool(static_cast<std::int32_t>(state.range(1)));
    for (auto _ : state) {
        chain.convertToArgb(argb.data(), 0, &pool);
        benchmark::DoNotOptimize(argb.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PresentFrameScaled)
    ->ArgNames({"scale", "threads"})
    ->Args({4, 1})
    ->Args({4, 4})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// What a run of the pool costs with nothing to do: the wake-up of its threads and
// the wait for them, the least that sharing a frame adds.
void BM_RenderPoolEmptyRun(benchmark::State& state) {
    RenderPool pool(static_cast<std::int32_t>(state.range(0)));
    std::int32_t sum = 0;
    auto task = [&sum](std::int32_t band) { benchmark::DoNotOptimize(sum + band); };
    for (auto _ : state) {
        pool.run(task);
    }
}
BENCHMARK(BM_RenderPoolEmptyRun)
    ->ArgNames({"threads"})
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// A run after the 16 ms a frame at 60 a second leaves between two, when the threads
// have gone to sleep: roused:0 wakes them only at the run, roused:1 when the frame
// begins, 100 us of the frame's other work before it. The bands do 100 us of work
// each, so the time beyond 100 us is what the wake-up adds to the drawing.
void BM_RenderPoolRunAfterAPause(benchmark::State& state) {
    RenderPool pool(4);
    const bool roused = state.range(0) != 0;
    const auto busyFor = [](std::chrono::microseconds length) {
        const auto until = std::chrono::steady_clock::now() + length;
        while (std::chrono::steady_clock::now() < until) {
        }
    };
    auto task = [&](std::int32_t) { busyFor(std::chrono::microseconds(100)); };
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        if (roused) {
            pool.rouse();
        }
        busyFor(std::chrono::microseconds(100));
        state.ResumeTiming();
        pool.run(task);
    }
}
// The pauses are not timed: a fixed count keeps the run to a few seconds.
BENCHMARK(BM_RenderPoolRunAfterAPause)
    ->ArgNames({"roused"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
} // namespace failsafe::bench
