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

void checkGlyphs(const Renderer& renderer, const std::uint8_t* image) {
    for (std::int32_t glyph = 0; glyph < kGlyphCount; ++glyph) {
        for (std::int32_t y = 0; y < kGlyphSize; ++y) {
            for (std::int32_t x = 0; x < kGlyphSize; ++x) {
                check(renderer.pda.fontGlyphs[(glyph * kGlyphSize + y) * kGlyphSize + x] ==
                          image[glyphRowStart(glyph, y) + x],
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

    const bool loaded = renderer->pda.loadFont(fontFile.folder(), fontFile.name());
    check(loaded == (size >= static_cast<std::size_t>(kFontBytes)),
          "a font is refused exactly when it is short");
    if (loaded) {
        checkGlyphs(*renderer, data);
    }
    return 0;
}
