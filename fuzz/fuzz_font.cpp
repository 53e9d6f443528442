// A player's own font file: it must load or be refused cleanly, and a loaded font's
// glyphs must come from their places in the 256 x 24 image.
#include "render/renderer.h"
#include "support/fuzz_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace failsafe {
namespace {

using fuzz::check;

constexpr std::size_t kFontBytes = 256 * 24;

void checkGlyphs(const Renderer& renderer, const std::uint8_t* image) {
    for (std::int32_t glyph = 0; glyph < 96; ++glyph) {
        const std::int32_t left = (glyph % 32) * 8;
        const std::int32_t top = (glyph / 32) * 8;
        for (std::int32_t y = 0; y < 8; ++y) {
            for (std::int32_t x = 0; x < 8; ++x) {
                check(renderer.fontGlyphs[glyph * 64 + y * 8 + x] == image[(top + y) * 256 + left + x],
                      "glyph texel taken from its place in the image");
            }
        }
    }
}

} // namespace
} // namespace failsafe

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace failsafe;
    static const fuzz::ScratchFile fontFile(".raw");
    // The renderer is large; one serves every input, as loading writes every glyph.
    static const std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
    fontFile.write(data, size);

    const bool loaded = renderer->loadFont(fontFile.folder(), fontFile.name());
    check(loaded == (size >= kFontBytes), "a font is refused exactly when it is short");
    if (loaded) {
        checkGlyphs(*renderer, data);
    }
    return 0;
}
