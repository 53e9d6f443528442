// A player's own sprite texture drawn as the game draws monsters and the weapon:
// the sprite drawer steps through the runs lists without testing each texel, so
// any texture that loads must draw anywhere on screen, in front of or behind a
// wall, without reading or writing outside its buffers.
#include "render/renderer.h"
#include "render/texture.h"
#include "support/fuzz_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace failsafe {
namespace {

using fuzz::check;

constexpr std::size_t kMaxExtraSprites = 3;

struct SpritePlacement {
    std::int32_t x;
    std::int32_t y;
    float size;
    std::int32_t depth;
};

// The weapon, monsters near and far, cut by the left and right edges, and sizes from a
// pixel to far past the screen, nearest first as the actors are drawn.
constexpr std::array<SpritePlacement, 6> kPlacements{{
    {160, 192, 96.0f, 1},
    {5, 120, 64.0f, 2000},
    {317, 150, 150.0f, 2500},
    {160, 120, 0.5f, 3000},
    {160, 120, 3.0e7f, 6000},
    {100, 120, 17.0f, 60000},
}};

// Bytes past the texture's own size are ignored by the loader; here they place
// more sprites, eight bytes each.
SpritePlacement placementFrom(const std::uint8_t* bytes) {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t size = 0;
    std::uint16_t depth = 0;
    std::memcpy(&x, bytes, 2);
    std::memcpy(&y, bytes + 2, 2);
    std::memcpy(&size, bytes + 4, 2);
    std::memcpy(&depth, bytes + 6, 2);
    return SpritePlacement{x, y, static_cast<float>(size) * 0.25f + 0.01f, depth};
}

void checkCoverageEnds(const Renderer& renderer) {
    for (std::int32_t column = 0; column < kScreenWidth; ++column) {
        bool ended = false;
        for (std::int32_t k = 0; k < kScreenHeight && !ended; ++k) {
            ended = renderer.view.columnSpans[column * kScreenHeight + k] >= kScreenHeight;
        }
        check(ended, "every coverage list ends at the bottom of the screen");
    }
}

void drawAsSprites(Renderer& renderer, const Texture& texture, const std::uint8_t* extra,
                   std::size_t extraSize) {
    renderer.view.resetCoverage();
    for (std::int32_t column = 100; column < 140; ++column) {
        renderer.view.insertSpan(column, 90, 150, 2200);
    }
    for (const SpritePlacement& p : kPlacements) {
        renderer.view.drawSprite(renderer.display.frameBuffer.data(), p.x, p.y, p.size, p.size, p.depth,
                                 texture);
    }
    for (std::size_t at = 0; at + 8 <= extraSize && at < 8 * kMaxExtraSprites; at += 8) {
        const SpritePlacement p = placementFrom(extra + at);
        renderer.view.drawSprite(renderer.display.frameBuffer.data(), p.x, p.y, p.size, p.size, p.depth,
                                 texture);
    }
    checkCoverageEnds(renderer);
}

} // namespace
} // namespace failsafe

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace failsafe;
    static const fuzz::ScratchFile textureFile(".raw");
    static const std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
    textureFile.write(data, size);

    constexpr std::size_t kSpriteBytes = 64 * 64;
    Texture texture;
    if (!texture.load(textureFile.folder(), textureFile.name(), 64, 64)) {
        return 0;
    }
    drawAsSprites(*renderer, texture, data + kSpriteBytes, size - kSpriteBytes);
    return 0;
}
