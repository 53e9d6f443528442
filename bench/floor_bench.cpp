#include "committed_game.h"
#include "render/renderer.h"

#include <cstdlib>

namespace failsafe::bench {

// Placed alike in every build, the function and its loops starting cache lines (GCC
// aligns the loops; other compilers at least the function): left wherever the code
// before it ended, the same loop took 29 us in one build and 37 in the next, and
// every ratio read against it moved by a fifth.
#if defined(__GNUC__) && !defined(__clang__)
[[gnu::noinline, gnu::aligned(64), gnu::optimize("align-loops=64")]]
#else
[[gnu::noinline, gnu::aligned(64)]]
#endif
void drawFloorPicture(std::uint8_t* const picture, const std::uint8_t* const texels,
                      const std::uint8_t* const shades, std::int32_t width, std::int32_t height,
                      std::int32_t scale) {
    std::uint8_t* out = picture;
    for (std::int32_t r = 0; r < height; ++r) {
        const std::int32_t level = std::abs(r - height / 2) / (2 * scale);
        const std::uint8_t* const textureRow = texels + (r & 63) * 64;
        for (std::int32_t i = 0; i < width; ++i) {
            *out++ = shades[textureRow[i & 63] * 64 + level];
        }
    }
}

namespace {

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
        drawFloorPicture(picture, texels, shades, kScreenWidth, kScreenHeight, 1);
        benchmark::DoNotOptimize(picture);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace failsafe::bench
