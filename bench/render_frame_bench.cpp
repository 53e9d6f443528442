#include "platform/headless_platform.h"
#include "render/renderer.h"
#include "support/fixtures.h"
#include "world/data_files.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace failsafe {
namespace {

// One whole frame of the fixture room from its start square: the walls all round,
// the switch, the monster six squares ahead, the weapon, floor and ceiling, and the
// copy to the headless display.
void BM_RenderFrame(benchmark::State& state) {
    test::TempDir dir;
    test::writeDataFolder(dir.file("data"));
    setDataFolder(dir.file("data"));
    auto world = std::make_unique<World>();
    HeadlessPlatform platform;
    auto renderer = std::make_unique<Renderer>();
    if (!world->loadLevel(dataFile("map2.raw").c_str()) || !renderer->init(platform, world.get())) {
        state.SkipWithError("cannot start the renderer on the fixture data folder");
        return;
    }
    world->radioPending = 0;
    for (auto _ : state) {
        renderer->renderFrame(Vec2{50.5f, 50.5f}, 1.5707964f, false);
        benchmark::DoNotOptimize(renderer->frameBuffer.data());
        benchmark::ClobberMemory();
    }
    renderer.reset();
    setDataFolder("data");
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
} // namespace failsafe
