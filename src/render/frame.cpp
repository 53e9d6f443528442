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

void SceneView::drawView(const Vec2& position, float angle, bool firing) {
    // Front to back through the coverage lists: faces are entered before any sprite
    // is tested against them, sprites claim their rows nearest first, faces are
    // textured only where no sprite claimed them, and the floor and ceiling fill the
    // rest, so every pixel is written by the nearest thing and nothing needs clearing.
    resetCoverage();
    const Vec2 dir = viewDirection(angle);
    // The picture's right edge lies a quarter turn clockwise.
    const Vec2 side = viewDirection(angle - kHalfPi);

    castColumns(position, dir, side);
    const float weaponSize = kWeaponSize * static_cast<float>(scale);
    if (firing) {
        drawSprite(picture.frameBuffer.data(), centreColumn, (kWeaponRow + kWeaponRecoil) * scale, weaponSize,
                   weaponSize, kWeaponDepth, *textures[Gun2]);
    } else {
        drawSprite(picture.frameBuffer.data(), centreColumn, kWeaponRow * scale, weaponSize, weaponSize,
                   kWeaponDepth, *textures[Gun1]);
    }
    drawActors(position, angle, dir);
    drawWalls();
    drawFloorAndCeiling(position, dir, side);
}

} // namespace failsafe
