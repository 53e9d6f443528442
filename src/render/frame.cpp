#include "platform/render_pool.h"
#include "render/scene_view.h"

#include <atomic>

namespace failsafe {

namespace {

// At scale 1; the weapon is held in the middle of the picture, whatever its width.
constexpr std::int32_t kWeaponRow = 192;
constexpr std::int32_t kWeaponRecoil = 5; // rows the firing picture drops
constexpr float kWeaponSize = 96.0f;
// Nearer than any face or monster, so nothing is ever drawn over the weapon.
constexpr std::int32_t kWeaponDepth = 1;

} // namespace

// A column's pixels depend on its own ray, the sprites and its row's floor alone, so
// each stretch of columns is drawn whole, without waiting for the others. Few
// stretches: each one cuts every row of floor and ceiling into one more run. The
// squares the rays saw are marked afterwards, stretch after stretch, in the order
// one thread would have marked them.
void SceneView::drawInColumnStretches(const SpriteDraw& weapon, const Vec2& position, float angle,
                                      const Vec2& dir, const Vec2& side) {
    std::array<SpriteDraw, kMaxActors> sprites{};
    const std::int32_t count = actorSprites(position, angle, dir, sprites);
    findRowEnds(position, dir, side);
    const std::int32_t stretches = pool->bands();
    // A thread that is slow to wake finds its stretch taken by one that is done.
    std::atomic<std::int32_t> nextStretch{0};
    auto band = [&](std::int32_t b) {
        std::uint8_t* const dst = picture.frameBuffer.data();
        for (std::int32_t k = nextStretch++; k < stretches; k = nextStretch++) {
            const std::int32_t first = viewWidth * k / stretches;
            const std::int32_t end = viewWidth * (k + 1) / stretches;
            castColumnBand(position, dir, side, b, first, end, stretchSeen[k]);
            drawSpriteColumns(dst, weapon, first, end, scratch[b]);
            for (std::int32_t s = 0; s < count; ++s) {
                drawSpriteColumns(dst, sprites[s], first, end, scratch[b]);
            }
            drawWallColumns(first, end);
            drawFloorColumns(first, end);
        }
    };
    pool->run(band);
    for (std::int32_t k = 0; k < stretches; ++k) {
        world->markSeen(stretchSeen[k]);
    }
}

void SceneView::drawView(const Vec2& position, float angle, bool firing) {
    // Front to back through the coverage lists: faces are entered before any sprite
    // is tested against them, sprites claim their rows nearest first, faces are
    // textured only where no sprite claimed them, and the floor and ceiling fill the
    // rest, so every pixel is written by the nearest thing and nothing needs clearing.
    resetCoverage();
    const Vec2 dir = viewDirection(angle);
    // The picture's right edge lies a quarter turn clockwise.
    const Vec2 side = viewDirection(angle - kHalfPi);

    const float weaponSize = kWeaponSize * static_cast<float>(scale);
    const SpriteDraw weapon{centreColumn, (firing ? kWeaponRow + kWeaponRecoil : kWeaponRow) * scale,
                            weaponSize,   weaponSize,
                            kWeaponDepth, textures[firing ? Gun2 : Gun1].get()};
    if (pool == nullptr || pool->bands() == 1) {
        castColumns(position, dir, side);
        drawSpriteColumns(picture.frameBuffer.data(), weapon, 0, viewWidth, scratch[0]);
        drawActors(position, angle, dir);
        drawWalls();
        drawFloorAndCeiling(position, dir, side);
    } else {
        drawInColumnStretches(weapon, position, angle, dir, side);
    }
}

} // namespace failsafe
