#include "render/scene_view.h"

#include <algorithm>
#include <type_traits>

namespace failsafe {

namespace {

constexpr std::uint16_t kFullFace = 0xFFFF;
// Cover values from here up are drawn as full faces.
constexpr std::int32_t kFullFaceCover = 0xFF00;
constexpr std::int32_t kClosedDoor = 255;
// Texture steps from here down cover a texel with eight screen rows or more.
constexpr std::int64_t kNearStep = 4096;

struct FaceRows {
    std::int32_t top = 0;
    std::int32_t bottom = 0;
};

// The rows of a face, unclamped. A door's lower edge is its cover times its height;
// the product needs more than 32 bits for a face right in front of the eye.
FaceRows faceRows(std::int32_t height, std::int32_t cover, bool fullFace, std::int32_t horizonRow) {
    const std::int32_t halfHeight = height >> 1;
    FaceRows rows;
    rows.top = horizonRow - halfHeight;
    if (fullFace) {
        rows.bottom = halfHeight + horizonRow + 1;
    } else {
        rows.bottom = rows.top + 1 + static_cast<std::int32_t>((std::int64_t{cover} * height) >> 16);
    }
    return rows;
}

// One texture column of a slice, its texels top to bottom one byte apart, and the
// shade row it is drawn with. Held by value in the loops: a byte store could alias a
// pointer read through a reference.
struct WallTexels {
    const std::uint8_t* column;
    const std::uint8_t* shades;
    std::int32_t rowStride; // the canvas's pitch
};

// The canvas's pitch as the run loops step down a column: known to the compiler at
// scale 1 (kStride 320), read from the texels at any other shape (kStride 0).
template <std::int32_t kStride> std::ptrdiff_t rowStrideOf(const WallTexels& texels) {
    return kStride > 0 ? kStride : texels.rowStride;
}

// Rows of one stretch of a slice, top to bottom from out; t is the texture position
// of the first row in 15-bit fixed point.
template <std::int32_t kStride>
void drawWallRun(std::uint8_t* out, std::int32_t rows, std::uint32_t t, std::uint32_t step,
                 const WallTexels texels) {
    const std::ptrdiff_t stride = rowStrideOf<kStride>(texels);
    for (std::int32_t y = 0; y < rows; ++y) {
        *out = texels.shades[texels.column[t >> 15]];
        out += stride;
        t += step;
    }
}

// The same for a face so near that each texel covers eight rows or more: a texel is
// looked up once and written down the rows it covers, counted rather than tested row
// by row. A texel's rows end where t reaches its next texture row; the first texel of
// the run may start anywhere in its texture row, every later one within a step of
// the row's top, so it covers the most rows a texture row can take or one fewer.
template <std::int32_t kStride>
void drawNearWallRun(std::uint8_t* out, std::int32_t rows, std::uint32_t t, std::uint32_t step,
                     const WallTexels texels) {
    constexpr std::uint32_t kTextureRow = std::uint32_t{1} << 15;
    const std::ptrdiff_t stride = rowStrideOf<kStride>(texels);
    std::uint32_t textureRow = t >> 15;
    const std::uint8_t* texel = texels.column + textureRow;
    if (step == 0) {
        const std::uint8_t shaded = texels.shades[*texel];
        for (std::int32_t y = 0; y < rows; ++y) {
            *out = shaded;
            out += stride;
        }
        return;
    }
    const std::uint32_t most = (kTextureRow + step - 1) / step;
    const std::uint32_t allButOne = (most - 1) * step;
    std::uint32_t covered = (((textureRow + 1) << 15) - t + step - 1) / step;
    std::uint8_t shaded = texels.shades[*texel];
    while (true) {
        const std::int32_t drawn = std::min(static_cast<std::int32_t>(covered), rows);
        // The next texel is read before this one's rows are written, so that the read
        // waits on none of their stores.
        const std::uint8_t next = drawn < rows ? texels.shades[texel[1]] : shaded;
        for (std::int32_t y = 0; y < drawn; ++y) {
            *out = shaded;
            out += stride;
        }
        rows -= drawn;
        if (rows == 0) {
            return;
        }
        // t of the next texel's first row, which lies within the run.
        t += covered * step;
        ++textureRow;
        ++texel;
        shaded = next;
        covered = t + allButOne >= (textureRow + 1) << 15 ? most - 1 : most;
    }
}

// The same for a face so tall that t needs 64 bits, or a texture shorter than the
// 64 rows the door offset assumes.
template <std::int32_t kStride>
void drawTallWallRun(std::uint8_t* out, std::int32_t rows, std::int64_t t, std::int64_t step,
                     std::int64_t lastTextureRow, const WallTexels texels) {
    const std::ptrdiff_t stride = rowStrideOf<kStride>(texels);
    for (std::int32_t y = 0; y < rows; ++y) {
        const std::int64_t row = std::min(t >> 15, lastTextureRow);
        *out = texels.shades[texels.column[row]];
        out += stride;
        t += step;
    }
}

} // namespace

namespace {

// Casts the rays of columns first to end - 1 and enters their faces in the coverage
// lists; castRay(marksSeen, farEnd, hits) walks one ray.
template <typename CastRay>
void castColumnRange(SceneView& view, const Vec2& position, const Vec2& dir, const Vec2& side,
                     std::int32_t first, std::int32_t last, RayHit* const hits, CoverageScratch& lists,
                     CastRay castRay) {
    const World& world = *view.world;
    const std::int32_t scale = view.scale;
    const Vec2 farCentre{position.x + kFarPlaneDistance * dir.x, position.y + kFarPlaneDistance * dir.y};
    for (std::int32_t i = first; i < last; ++i) {
        // In columns of scale 1 from the centre: the 320 whole ones from -160 to 159
        // are the rays that mark what is seen, the same rays at every scale and
        // aspect; the columns between and beyond them only draw.
        const std::int32_t fromCentre = i - view.centreColumn;
        const float across = static_cast<float>(fromCentre) / static_cast<float>(scale);
        const float sideReach = kFarPlaneDistance * (across * kColumnSpread);
        const Vec2 end{farCentre.x + sideReach * side.x, farCentre.y + sideReach * side.y};
        const bool seenRay = fromCentre % scale == 0 && fromCentre >= -kCentreColumn * scale &&
                             fromCentre < kCentreColumn * scale;
        const std::int32_t count = std::clamp(castRay(seenRay, end, hits), 0, kMaxColumnHits);
        view.hitCounts[i] = static_cast<std::uint8_t>(count);

        for (std::int32_t j = 0; j < count; ++j) {
            const RayHit& hit = hits[j];
            const Cell& cell = world.cellByIndex(hit.cellIndex);
            const Texture& texture = *view.textures[cell.textureId];
            const std::int32_t faceHeight = truncToInt(view.projectionScale / hit.depth);
            const std::uint16_t depthValue = toDepthValue(hit.depth);
            view.hitTextures[i][j] = cell.textureId;
            view.hitHeights[i][j] = faceHeight;
            view.hitDepths[i][j] = depthValue;
            view.hitColumns[i][j] =
                static_cast<std::uint8_t>(truncToInt(static_cast<float>(texture.width) * hit.texU));

            const bool lastHit = j == count - 1;
            view.hitCovers[i][j] =
                lastHit ? kFullFace : static_cast<std::uint16_t>(truncToInt(cell.doorClosure * 256.0f));
            const FaceRows rows = faceRows(faceHeight, view.hitCovers[i][j], lastHit, view.horizonRow);
            const std::int32_t top = std::max(rows.top, 0);
            const std::int32_t bottom = std::min(rows.bottom, view.viewHeight);
            if (bottom > top && bottom > 0) {
                view.insertSpanWith(i, top, bottom, depthValue, lists);
            }
        }
    }
}

} // namespace

void SceneView::castColumns(const Vec2& position, const Vec2& dir, const Vec2& side) {
    castColumnRange(*this, position, dir, side, 0, viewWidth, columnHits.data(), scratch[0],
                    [this, &position, &dir](bool marksSeen, const Vec2& end, RayHit* hits) {
                        return marksSeen ? world->castViewRay(position, end, dir, hits)
                                         : world->castPictureRay(position, end, dir, hits);
                    });
}

void SceneView::castColumnBand(const Vec2& position, const Vec2& dir, const Vec2& side, std::int32_t band,
                               std::int32_t first, std::int32_t end, SeenLog& seen) {
    RayBand& rays = rayBands[band];
    seen.clear();
    castColumnRange(*this, position, dir, side, first, end, rays.hits.data(), scratch[band],
                    [this, &rays, &seen, &position, &dir](bool marksSeen, const Vec2& farEnd, RayHit* hits) {
                        return world->castRayBeside(position, farEnd, dir, hits, rays.probes,
                                                    marksSeen ? &seen : nullptr);
                    });
}

void SceneView::drawWalls() {
    drawWallColumns(pictureCanvas(), 0, viewWidth);
}

void SceneView::drawWallColumns(Canvas canvas, std::int32_t firstColumn, std::int32_t endColumn) {
    for (std::int32_t i = firstColumn; i < endColumn; ++i) {
        for (std::int32_t j = 0; j < hitCounts[i]; ++j) {
            const std::int32_t cover = hitCovers[i][j];
            const bool fullFace = cover >= kFullFaceCover;
            const FaceRows rows = faceRows(hitHeights[i][j], cover, fullFace, horizonRow);
            if (rows.bottom <= rows.top || rows.bottom <= 0) {
                continue;
            }
            const std::int32_t closure = fullFace ? kClosedDoor : cover >> 8;
            // The slice's own rows and anything farther get drawn, at depth 0 too.
            const std::int32_t hideDepth = hitDepths[i][j] - 1;
            drawWallColumn(canvas, i, rows.top, rows.bottom, hideDepth, *textures[hitTextures[i][j]],
                           hitColumns[i][j], closure);
        }
    }
}

void SceneView::drawWallColumn(Canvas canvas, std::int32_t column, std::int32_t top, std::int32_t bottom,
                               std::int32_t hideDepth, const Texture& texture, std::int32_t textureColumn,
                               std::int32_t closure) {
    if (column < 0 || column >= viewWidth || bottom <= top) {
        return;
    }
    // A closure outside 0..255 would start the texture walk above its first row or
    // run it past its last; every caller passes 255 or a door's 0..254.
    closure = std::clamp(closure, 0, kClosedDoor);
    const std::int32_t shade = rowShadeLevel(horizonRow - std::int64_t{top}, scale);
    // The column wrapped into the texture; a mask for the power-of-two widths of the
    // game's textures, the same number without two divisions a slice.
    const std::int32_t width = texture.width;
    const std::int32_t u =
        (width & (width - 1)) == 0 ? textureColumn & (width - 1) : ((textureColumn % width) + width) % width;

    // Texture rows per screen row in 15-bit fixed point. With the closure in range,
    // (y - top) * step + offset stays below 255 * 8192 on every row of the face, so
    // the row (t >> 15) stays below 64 whatever the face's size; 64-bit sums keep a
    // face thousands of rows tall exact.
    const float span = static_cast<float>(std::int64_t{bottom} - top);
    const std::int64_t step =
        truncToInt((1.0f / span) * static_cast<float>(texture.height) * static_cast<float>(closure) * 128.0f);
    const std::int64_t offset = std::int64_t{kClosedDoor - closure} * 8192;
    const std::int32_t first = std::max(top, 0);
    const std::int32_t last = std::min(bottom, viewHeight);
    // Only for a texture shorter than the 64 rows the offset assumes.
    const std::int64_t lastTextureRow = texture.height - 1;

    // Where every texel read stays inside the texture and t inside 32 bits, which is
    // every face but one thousands of rows tall, the rows take the short loop.
    const std::int64_t lastT = (std::int64_t{last} - 1 - top) * step + offset;
    const bool shortLoop = lastT < (std::int64_t{1} << 31) && (lastT >> 15) <= lastTextureRow;
    const WallTexels texels{texture.columns.get() + static_cast<std::ptrdiff_t>(u) * texture.height,
                            picture.shadeTable.atLevel(shade), static_cast<std::int32_t>(canvas.pitch)};

    const std::uint16_t* const spans = &columnSpans[static_cast<std::size_t>(column) * viewHeight];
    const std::uint16_t* const depths = &columnDepths[static_cast<std::size_t>(column) * viewHeight];
    const auto drawStretches = [&](auto fixedStride) {
        constexpr std::int32_t kStride = decltype(fixedStride)::value;
        std::int32_t previous = 0;
        for (std::int32_t k = 0; k < viewHeight; ++k) {
            const std::int32_t boundary = spans[k];
            if (boundary >= first && std::int32_t{depths[k]} > hideDepth) {
                const std::int32_t from = std::max(previous, first);
                const std::int32_t end = std::min(boundary, last);
                const std::int64_t t = (std::int64_t{from} - top) * step + offset;
                std::uint8_t* const out = canvas.row(from) + column;
                const auto t32 = static_cast<std::uint32_t>(t);
                const auto step32 = static_cast<std::uint32_t>(step);
                if (shortLoop && step <= kNearStep) {
                    drawNearWallRun<kStride>(out, end - from, t32, step32, texels);
                } else if (shortLoop) {
                    drawWallRun<kStride>(out, end - from, t32, step32, texels);
                } else {
                    drawTallWallRun<kStride>(out, end - from, t, step, lastTextureRow, texels);
                }
            }
            if (boundary >= last) {
                break;
            }
            previous = boundary;
        }
    };
    if (canvas.pitch == kScreenWidth) {
        drawStretches(std::integral_constant<std::int32_t, kScreenWidth>{});
    } else {
        drawStretches(std::integral_constant<std::int32_t, 0>{});
    }
}

} // namespace failsafe
