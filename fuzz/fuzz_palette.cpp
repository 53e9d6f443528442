// A player's own palette text: any file must be read without fault, and whatever it
// holds, the palette keeps its layout: a black band, then six darker copies of the
// base colours below the base colours themselves.
#include "render/renderer.h"
#include "support/fuzz_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace failsafe {
namespace {

using fuzz::check;

void checkBands(const Renderer& renderer) {
    const auto& rgb = renderer.display.paletteRgb;
    for (std::int32_t i = 0; i < 224; ++i) {
        const std::int32_t band = i / 32;
        const std::int32_t base = 224 + i % 32;
        for (std::int32_t component = 0; component < 3; ++component) {
            check(rgb[i * 3 + component] == rgb[base * 3 + component] * band / 8,
                  "darker band is the base colour scaled by band / 8");
        }
    }
}

} // namespace
} // namespace failsafe

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace failsafe;
    static const fuzz::ScratchFile paletteFile(".pal");
    // The shade table is left out on purpose: its full search costs millions of steps
    // per input and reads nothing but the palette checked here.
    static const std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
    paletteFile.write(data, size);

    check(renderer->display.loadPalette(paletteFile.folder(), paletteFile.name()),
          "an existing palette file is always read");
    checkBands(*renderer);
    return 0;
}
