#include "platform/render_pool.h"
#include "render/scene_view.h"

#include <cstring>
#include <vector>

namespace failsafe {

namespace {

// At scale 1; the weapon is held in the middle of the picture, whatever its width.
constexpr std::int32_t kWeaponRow = 192;
constexpr std::int32_t kWeaponRecoil = 5; // rows the firing picture drops
constexpr float kWeaponSize = 96.0f;
// Nearer than any face or monster, so nothing is ever drawn over the weapon.
constexpr std::int32_t kWeaponDepth = 1;

} // namespace

// Everything of columns first to end - 1 but the rays, into image: the weapon and the
// monsters, nearest first, then the walls and the floor and ceiling.
void SceneView::drawColumnsAfterRays(std::uint8_t* image, std::int32_t first, std::int32_t end,
                                     const SpriteDraw& weapon, const ActorSprites& sprites,
                                     CoverageScratch& lists) {
    drawSpriteColumns(image, weapon, first, end, lists);
    for (std::int32_t k = 0; k < sprites.count; ++k) {
        drawSpriteColumns(image, sprites.draws[k], first, end, lists);
    }
    drawWallColumns(image, first, end);
    drawFloorColumns(image, first, end);
}

// A column's pixels depend on its own ray, the sprites and its row's floor alone, so
// each stretch of columns is drawn whole, without waiting for the others. Few
// stretches, one a thread: each cuts every row of floor and ceiling into one more
// run. A thread draws into a picture of its own and copies its stretch into the
// shared one when it is done: drawn straight into the shared picture, four threads
// drew their stretches 15 to 25% slower (at 1280 x 960), more than the copy costs,
// and no faster with the edges aligned to cache lines. Each stretch clears its own
// coverage lists too: cleared beforehand on the calling thread, every list's first
// line had to move to another thread's cache (8 us of a 200 us frame). The squares
// the rays saw are marked afterwards, stretch after stretch, in the order one thread
// would have marked them.
void SceneView::drawInColumnStretches(const SpriteDraw& weapon, const ActorSprites& sprites,
                                      const Vec2& position, const Vec2& dir, const Vec2& side) {
    const std::int32_t stretches = pool->bands();
    if (stretchEdges.stretches() != stretches || stretchEdges.width() != viewWidth) {
        stretchEdges.reset(viewWidth, stretches);
    }
    const auto pixels = static_cast<std::size_t>(viewWidth) * static_cast<std::size_t>(viewHeight);
    auto band = [&](std::int32_t b) {
        const std::int32_t first = stretchEdges.edge(b);
        const std::int32_t end = stretchEdges.edge(b + 1);
        std::vector<std::uint8_t>& own = bandPictures[b];
        if (own.size() != pixels) {
            own.assign(pixels, 0);
        }
        std::uint8_t* const image = own.data();
        resetCoverageColumns(first, end);
        castColumnBand(position, dir, side, b, first, end, stretchSeen[b]);
        drawColumnsAfterRays(image, first, end, weapon, sprites, scratch[b]);
        std::uint8_t* const shared = picture.frameBuffer.data();
        const auto width = static_cast<std::size_t>(end - first);
        for (std::int32_t r = 0; r < viewHeight; ++r) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(r) * viewWidth + first;
            std::memcpy(shared + at, image + at, width);
        }
    };
    pool->run(band);
    std::array<float, kMaxRenderThreads> times{};
    for (std::int32_t k = 0; k < stretches; ++k) {
        world->markSeen(stretchSeen[k]);
        times[static_cast<std::size_t>(k)] = pool->bandMicroseconds(k);
    }
    stretchEdges.balance(times);
}

void SceneView::drawView(const Vec2& position, float angle, bool firing) {
    // Front to back through the coverage lists: faces are entered before any sprite
    // is tested against them, sprites claim their rows nearest first, faces are
    // textured only where no sprite claimed them, and the floor and ceiling fill the
    // rest, so every pixel is written by the nearest thing and nothing needs clearing.
    const Vec2 dir = viewDirection(angle);
    // The picture's right edge lies a quarter turn clockwise.
    const Vec2 side = viewDirection(angle - kHalfPi);

    const float weaponSize = kWeaponSize * static_cast<float>(scale);
    const SpriteDraw weapon{centreColumn, (firing ? kWeaponRow + kWeaponRecoil : kWeaponRow) * scale,
                            weaponSize,   weaponSize,
                            kWeaponDepth, textures[firing ? Gun2 : Gun1].get()};
    ActorSprites sprites;
    sprites.count = actorSprites(position, angle, dir, sprites.draws);
    findRowEnds(position, dir, side);
    if (pool == nullptr || pool->bands() == 1) {
        resetCoverage();
        castColumns(position, dir, side);
        drawColumnsAfterRays(picture.frameBuffer.data(), 0, viewWidth, weapon, sprites, scratch[0]);
    } else {
        drawInColumnStretches(weapon, sprites, position, dir, side);
    }
}

} // namespace failsafe
