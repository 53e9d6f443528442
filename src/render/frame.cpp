#include "platform/render_pool.h"
#include "render/scene_view.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace failsafe {

namespace {

// At scale 1; the weapon is held in the middle of the picture, whatever its width.
constexpr std::int32_t kWeaponRow = 192;
constexpr std::int32_t kWeaponRecoil = 5; // rows the firing picture drops
constexpr float kWeaponSize = 96.0f;
// Nearer than any face or monster, so nothing is ever drawn over the weapon.
constexpr std::int32_t kWeaponDepth = 1;

constexpr std::int32_t kCacheLine = 64;

// One row's piece of a stretch into the shared picture. The cache lines that lie
// wholly in the piece are stored past the caches: no other thread writes them, and
// the present reads them on another core anyway, so fetching them first only moves
// lines between the caches; the lines at the piece's ends, which a neighbouring
// stretch shares, are stored as usual.
void copyRowPiece(std::uint8_t* to, const std::uint8_t* from, std::size_t length) {
#if defined(__SSE2__) && defined(__x86_64__)
    constexpr auto kLine = static_cast<std::size_t>(kCacheLine);
    const std::size_t head = std::min(length, (kLine - reinterpret_cast<std::uintptr_t>(to) % kLine) % kLine);
    std::memcpy(to, from, head);
    std::size_t at = head;
    for (; at + kLine <= length; at += kLine) {
        for (std::size_t k = 0; k < kLine; k += 16) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + at + k),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + k)));
        }
    }
    std::memcpy(to + at, from + at, length - at);
#else
    std::memcpy(to, from, length);
#endif
}

// Columns first to end - 1 of every row from a thread's own picture into the shared
// one. Every page of the shared picture holds a piece of every stretch, and four
// threads copying their stretches row by row from the top at once took 25 to 40 us
// each at 1280 x 960, against 7 for one alone; stretches with odd numbers copy from
// the bottom up, so that two neighbours, which share a cache line at their edge on
// every row, meet on one row only.
void copyStretch(std::uint8_t* shared, Canvas own, std::int32_t width, std::int32_t rows, std::int32_t first,
                 std::int32_t end, bool upward) {
    const auto length = static_cast<std::size_t>(end - first);
    for (std::int32_t k = 0; k < rows; ++k) {
        const std::int32_t r = upward ? rows - 1 - k : k;
        copyRowPiece(shared + static_cast<std::ptrdiff_t>(r) * width + first, own.row(r) + first, length);
    }
#if defined(__SSE2__) && defined(__x86_64__)
    // The stores past the caches are ordered by nothing else: they must be done before
    // the thread says its stretch is.
    _mm_sfence();
#endif
}

} // namespace

// Everything of columns first to end - 1 but the rays, onto the canvas: the weapon
// and the monsters, nearest first, then the walls and the floor and ceiling.
void SceneView::drawColumnsAfterRays(Canvas canvas, std::int32_t first, std::int32_t end,
                                     const SpriteDraw& weapon, const ActorSprites& sprites,
                                     CoverageScratch& lists) {
    drawSpriteColumns(canvas, weapon, first, end, lists);
    for (std::int32_t k = 0; k < sprites.count; ++k) {
        drawSpriteColumns(canvas, sprites.draws[k], first, end, lists);
    }
    drawWallColumns(canvas, first, end);
    drawFloorColumns(canvas, first, end);
}

// A column's pixels depend on its own ray, the sprites and its row's floor alone, so
// each stretch of columns is drawn whole, without waiting for the others. Few
// stretches, one a thread: each cuts every row of floor and ceiling into one more
// run. A thread draws into a picture of its own and copies its stretch into the
// shared one when it is done: drawn straight into the shared picture, every page of
// which holds a piece of every stretch, four threads drew their stretches 15 to 25%
// slower (at 1280 x 960), more than the copy costs, and no faster with the edges
// aligned to cache lines. The thread's picture holds its stretch's rows alone, back
// to back: with rows of the whole picture's width, a column of a wall or a monster
// crossed four times the pages, and the corridor took 5 to 7% longer. Each stretch
// clears its own coverage lists too: cleared beforehand on the calling thread, every
// list's first line had to move to another thread's cache (8 us of a 200 us frame).
// The squares the rays saw are marked afterwards, stretch after stretch, in the order
// one thread would have marked them.
void SceneView::drawInColumnStretches(const SpriteDraw& weapon, const Vec2& position, float angle,
                                      const Vec2& dir, const Vec2& side) {
    const std::int32_t stretches = pool->bands();
    if (stretchEdges.stretches() != stretches || stretchEdges.width() != viewWidth) {
        stretchEdges.reset(viewWidth, stretches);
    }
    // Room for the rows of the widest stretch, each a whole number of cache lines
    // long, and before them for the picture's width, so that the canvas's origin, a
    // stretch's first column before its rows, lies inside the picture too.
    const std::int32_t widestRow = (viewWidth + kCacheLine - 1) / kCacheLine * kCacheLine;
    const auto room = static_cast<std::size_t>(viewWidth) +
                      static_cast<std::size_t>(widestRow) * static_cast<std::size_t>(viewHeight);
    // The monsters and the floor's row ends are found by the first stretch while the
    // others cast their rays, which need neither (on the calling thread before the
    // run, they kept every thread waiting 3 us at 1280 x 960).
    ActorSprites sprites;
    std::atomic<bool> sharedReady{false};
    auto band = [&](std::int32_t b) {
        if (b == 0) {
            sprites.count = actorSprites(position, angle, dir, sprites.draws);
            findRowEnds(position, dir, side);
            sharedReady.store(true, std::memory_order_release);
        }
        const std::int32_t first = stretchEdges.edge(b);
        const std::int32_t end = stretchEdges.edge(b + 1);
        std::vector<std::uint8_t>& own = bandPictures[b];
        if (own.size() != room) {
            own.assign(room, 0);
        }
        const Canvas canvas{own.data() + (viewWidth - first),
                            (end - first + kCacheLine - 1) / kCacheLine * kCacheLine};
        resetCoverageColumns(first, end);
        castColumnBand(position, dir, side, b, first, end, stretchSeen[b]);
        // Long done by now: the first stretch starts the run, on the calling thread,
        // and waits for no other.
        while (!sharedReady.load(std::memory_order_acquire)) {
            std::this_thread::yield();
        }
        drawColumnsAfterRays(canvas, first, end, weapon, sprites, scratch[b]);
        copyStretch(picture.frameBuffer.data(), canvas, viewWidth, viewHeight, first, end, b % 2 == 1);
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
    if (pool == nullptr || pool->bands() == 1) {
        ActorSprites sprites;
        sprites.count = actorSprites(position, angle, dir, sprites.draws);
        findRowEnds(position, dir, side);
        resetCoverage();
        castColumns(position, dir, side);
        drawColumnsAfterRays(pictureCanvas(), 0, viewWidth, weapon, sprites, scratch[0]);
    } else {
        drawInColumnStretches(weapon, position, angle, dir, side);
    }
}

} // namespace failsafe
