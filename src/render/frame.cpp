#include "render/renderer.h"

#include <cmath>

namespace failsafe {

namespace {

constexpr std::int32_t kWeaponColumn = 160;
constexpr std::int32_t kWeaponRow = 192;
constexpr std::int32_t kWeaponRecoil = 5; // rows the firing picture drops
constexpr float kWeaponSize = 96.0f;
// Nearer than any face or monster, so nothing is ever drawn over the weapon.
constexpr std::int32_t kWeaponDepth = 1;

constexpr std::uint8_t kNoticeColour = 224;

} // namespace

void Renderer::renderFrame(const Vec2& position, float angle, bool firing) {
    drawView(position, angle, firing);
    present();
    flip();
}

void Renderer::drawView(const Vec2& position, float angle, bool firing) {
    // Front to back through the coverage lists: faces are entered before any sprite
    // is tested against them, sprites claim their rows nearest first, faces are
    // textured only where no sprite claimed them, and the floor and ceiling fill the
    // rest, so every pixel is written by the nearest thing and nothing needs clearing.
    resetCoverage();
    const Vec2 dir{std::cos(angle), -std::sin(angle)};
    const float sideAngle = angle - kHalfPi;
    const Vec2 side{std::cos(sideAngle), -std::sin(sideAngle)};

    castColumns(position, dir, side);
    if (firing) {
        drawSprite(frameBuffer.data(), kWeaponColumn, kWeaponRow + kWeaponRecoil, kWeaponSize, kWeaponSize,
                   kWeaponDepth, *textures[Gun2]);
    } else {
        drawSprite(frameBuffer.data(), kWeaponColumn, kWeaponRow, kWeaponSize, kWeaponSize, kWeaponDepth,
                   *textures[Gun1]);
    }
    drawActors(position, angle, dir);
    drawWalls();
    drawFloorAndCeiling(position, dir, side);
    if (world->radioPending != 0) {
        drawText(8, 8, "Incoming Radio Transmission, Press ESC", kNoticeColour);
    }
}

} // namespace failsafe
