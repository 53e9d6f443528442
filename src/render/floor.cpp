#include "render/renderer.h"

#include <algorithm>

namespace failsafe {

namespace {

constexpr std::int32_t kFarPlane = 20;

// A point on the far plane, 20 units ahead, offset sideways by a 20.12 distance.
// Summed in 64 bits so that no camera position can overflow the sum.
FixVec farPlanePoint(const FixVec& position, const FixVec& dir, const FixVec& side, std::int32_t sideOffset) {
    const auto along = [&](std::int32_t p, std::int32_t d, std::int32_t s) {
        const std::int64_t sum =
            std::int64_t{p} + std::int64_t{d} * kFarPlane + ((std::int64_t{sideOffset} * s) >> 12);
        return static_cast<std::int32_t>(sum);
    };
    return FixVec{along(position.x, dir.x, side.x), along(position.y, dir.y, side.y)};
}

// lerpFix's blend, here where the compiler can inline it: it runs once per pixel.
inline std::int32_t blendFix(std::int32_t a, std::int32_t b, std::int64_t keep, std::int64_t weight) {
    return static_cast<std::int32_t>((a * keep + weight * b) >> 12);
}

} // namespace

void Renderer::drawFloorAndCeiling(const Vec2& position, const Vec2& dir, const Vec2& side) {
    FixVec posFix;
    FixVec dirFix;
    FixVec sideFix;
    toFixed(position, posFix);
    toFixed(dir, dirFix);
    toFixed(side, sideFix);
    const FixVec leftFar = farPlanePoint(posFix, dirFix, sideFix, columnOffsets[0]);
    const FixVec rightFar = farPlanePoint(posFix, dirFix, sideFix, columnOffsets[kScreenWidth - 1]);
    for (std::int32_t r = 0; r < kScreenHeight; ++r) {
        lerpFix(leftFar, posFix, rowFractions[r], rowEnds[r].left);
        lerpFix(rightFar, posFix, rowFractions[r], rowEnds[r].right);
    }

    const Texture& floor = *textures[Floor2];
    const Texture& ceiling = *textures[Floor1];
    for (std::int32_t i = 0; i < kScreenWidth; ++i) {
        const std::int32_t across = columnFractions[i];
        const std::int64_t keep = 4096 - across;
        const std::uint8_t* const spans = &columnSpans[i * kScreenHeight];
        const std::uint16_t* const depths = &columnDepths[i * kScreenHeight];
        std::int32_t from = 0;
        for (std::int32_t k = 0; k < kScreenHeight; ++k) {
            const std::int32_t boundary = spans[k];
            if (depths[k] == kUnclaimedDepth && from < boundary) {
                // The horizon row is always claimed, so a stretch lies wholly above or
                // below it and its first row picks the surface. The shade uses the
                // distance from the horizon, which stays in range even on a column
                // whose horizon nothing claimed.
                const Texture& surface = from > kHorizonRow ? floor : ceiling;
                const std::int32_t end = std::min(boundary, kScreenHeight);
                for (std::int32_t r = from; r < end; ++r) {
                    const std::int32_t shade = (r > kHorizonRow ? r - kHorizonRow : kHorizonRow - r) / 2;
                    const RowEnds& ends = rowEnds[r];
                    const std::int32_t x = blendFix(ends.left.x, ends.right.x, keep, across);
                    const std::int32_t y = blendFix(ends.left.y, ends.right.y, keep, across);
                    const std::int32_t u = (x >> 6) & (surface.width - 1);
                    const std::int32_t v = (y >> 6) & (surface.height - 1);
                    const std::uint8_t texel = surface.pixels[v * surface.width + u];
                    frameBuffer[r * kScreenWidth + i] = shadeTable[texel * 64 + shade];
                }
            }
            from = boundary;
            if (boundary >= kScreenHeight) {
                break;
            }
        }
    }
}

} // namespace failsafe
