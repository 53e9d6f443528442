#include "committed_game.h"
#include "render/renderer.h"

#include <cstdlib>

namespace failsafe::bench {
namespace {

// One shaded texel written per pixel of a 320 x 240 picture, placed alike in every
// build: left wherever the code before it ended, the same loop took 29 us in one
// build and 37 in the next, and every ratio read against it moved by a fifth.
FAILSAFE_YARDSTICK void drawFloorPicture(std::uint8_t* const picture, const std::uint8_t* const texels,
                                         const std::uint8_t* const shades) {
    std::uint8_t* out = picture;
    for (std::int32_t r = 0; r < kScreenHeight; ++r) {
        const std::int32_t level = std::abs(r - kHorizonRow) / 2;
        const std::uint8_t* const textureRow = texels + (r & 63) * 64;
        for (std::int32_t i = 0; i < kScreenWidth; ++i) {
            *out++ = shades[textureRow[i & 63] * 64 + level];
        }
    }
}

// The least any frame of ours can cost: one shaded texel written per pixel, 76,800
// texture and shade look-ups and byte stores in row order, with nothing to decide.
// Every other figure is read as a multiple of this one.
void BM_Floor(benchmark::State& state) {
    CommittedGame committed;
    if (!committed.start(state)) {
        return;
    }
    Renderer& renderer = committed.renderer();
    const std::uint8_t* const texels = renderer.view.textures[Floor2]->pixels.get();
    const std::uint8_t* const shades = renderer.display.shadeTable.data();
    // The game's own picture and tables, so that the stores and look-ups meet the
    // same addresses as a frame's.
    std::uint8_t* const picture = renderer.display.frameBuffer.data();
    for (auto _ : state) {
        drawFloorPicture(picture, texels, shades);
        benchmark::DoNotOptimize(picture);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace failsafe::bench
