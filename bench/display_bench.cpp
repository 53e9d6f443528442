#include "committed_game.h"
#include "platform/flip_chain.h"
#include "render/renderer.h"
#include "shell/game.h"
#include "world/world.h"

#include <vector>

namespace failsafe::bench {
namespace {

// The start-up step that finds, for every colour and light level, the nearest
// palette entry.
void BM_BuildShadeTable(benchmark::State& state) {
    CommittedGame committed;
    if (!committed.start(state)) {
        return;
    }
    Renderer& renderer = committed.renderer();
    for (auto _ : state) {
        renderer.display.buildShadeTable();
        benchmark::DoNotOptimize(renderer.display.shadeTable.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildShadeTable)->Unit(benchmark::kMicrosecond);

// The display's copy of the start view into 32-bit colour, as the window shows it.
void BM_PresentFrame(benchmark::State& state) {
    CommittedGame committed;
    if (!committed.start(state)) {
        return;
    }
    committed.renderer().renderFrame(committed.platform, kStartView.position, kStartView.angle, false);
    const FlipChain& chain = committed.platform.display();
    std::vector<std::uint32_t> argb(kScreenPixels);
    for (auto _ : state) {
        chain.convertToArgb(argb.data());
        benchmark::DoNotOptimize(argb.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMicrosecond);

// The PDA's map page, fully open, with every square of the level seen, scrolled so
// that the atrium is in the middle.
void BM_DrawPdaMap(benchmark::State& state) {
    CommittedGame committed;
    if (!committed.start(state)) {
        return;
    }
    World& world = committed.world();
    for (Cell& cell : world.cells) {
        cell.seen = 1;
    }
    Renderer& renderer = committed.renderer();
    renderer.renderFrame(committed.platform, kStartView.position, kStartView.angle, false);
    renderer.captureScene(committed.platform);
    const PdaView view{0, 34, 32};
    for (auto _ : state) {
        renderer.drawPda(committed.platform, kStartView.position, view, 1000);
        benchmark::DoNotOptimize(renderer.display.frameBuffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawPdaMap)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace failsafe::bench
