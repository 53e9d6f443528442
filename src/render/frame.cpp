#include "render/render_pool.h"
#include "render/scene_view.h"

namespace failsafe {

namespace {

// At scale 1; the weapon is held in the middle of the picture, whatever its width.
constexpr std::int32_t kWeaponRow = 192;
constexpr std::int32_t kWeaponRecoil = 5; // rows the firing picture drops
constexpr float kWeaponSize = 96.0f;
// Nearer than any face or monster, so nothing is ever drawn over the weapon.
constexpr std::int32_t kWeaponDepth = 1;

} // namespace

// A column's pixels depend on its own ray and on the sprites alone, so each band of
// columns is cast, gets its sprites (every sprite, nearest first, clipped to the
// band) and its walls without waiting for the others. The squares the rays saw are
// marked afterwards, band after band, in the order one thread would have marked them.
void SceneView::drawColumnsInBands(const SpriteDraw& weapon, const Vec2& position, float angle,
                                   const Vec2& dir, const Vec2& side) {
    std::array<SpriteDraw, kMaxActors> sprites{};
    const std::int32_t count = actorSprites(position, angle, dir, sprites);
    const std::int32_t bands = pool->bands();
    auto band = [&](std::int32_t b) {
        const std::int32_t first = viewWidth * b / bands;
        const std::int32_t end = viewWidth * (b + 1) / bands;
        castColumnBand(position, dir, side, b, first, end);
        std::uint8_t* const dst = picture.frameBuffer.data();
        drawSpriteColumns(dst, weapon, first, end, scratch[b]);
        for (std::int32_t k = 0; k < count; ++k) {
            drawSpriteColumns(dst, sprites[k], first, end, scratch[b]);
        }
        drawWallColumns(first, end);
    };
    pool->run(band);
    for (std::int32_t b = 0; b < bands; ++b) {
        world->markSeen(rayBands[b].seen);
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
    } else {
        drawColumnsInBands(weapon, position, angle, dir, side);
    }
    drawFloorAndCeiling(position, dir, side);
}

} // namespace failsafe
