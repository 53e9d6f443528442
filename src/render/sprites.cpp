#include "render/scene_view.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace failsafe {

namespace {

constexpr std::int32_t kFraction = 9; // bits of fraction in the texture and row steps

struct SortEntry {
    float depth = 0.0f; // 0: not drawn this frame
    std::int32_t slot = 0;
};

// Where an actor appears: its distance along the view, its offset toward the right
// edge of the picture, its centre column and its size in pixels.
struct SpriteProjection {
    float forward = 0.0f;
    float lateral = 0.0f;
    float centreColumn = 0.0f;
    float size = 0.0f;
};

// The screen's projection: its scale and centre column, and its width.
struct Projection {
    float scale;
    std::int32_t centreColumn;
    std::int32_t width;
};

SpriteProjection projectActor(float dx, float dy, float ca, float sa, const Projection& screen) {
    SpriteProjection p;
    p.forward = dx * ca - dy * sa;
    p.lateral = dy * ca + dx * sa;
    p.centreColumn = p.lateral / p.forward * screen.scale + static_cast<float>(screen.centreColumn);
    p.size = (1.0f / p.forward) * screen.scale;
    return p;
}

bool isOnScreen(const SpriteProjection& p, const Projection& screen) {
    if (p.forward <= 0.0f) {
        return false;
    }
    return -p.size / 2.0f <= p.centreColumn &&
           p.centreColumn < static_cast<float>(screen.width) + p.size / 2.0f;
}

TextureId textureForActor(const Actor& actor) {
    if (actor.health <= 0.0f) {
        return Monster2Dead;
    }
    return actor.hitTimer > 0.0f ? Monster2Hit : Monster2;
}

void sortNearestFirst(std::array<SortEntry, kMaxActors>& order, std::int32_t count) {
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (std::int32_t k = 1; k + 1 < count; ++k) {
            if (order[k].depth > order[k + 1].depth) {
                std::swap(order[k], order[k + 1]);
                swapped = true;
            }
        }
    }
}

} // namespace

void SceneView::drawActors(const Vec2& position, float angle, const Vec2& dir) {
    std::array<SpriteDraw, kMaxActors> sprites{};
    const std::int32_t count = actorSprites(position, angle, dir, sprites);
    for (std::int32_t k = 0; k < count; ++k) {
        drawSpriteColumns(pictureCanvas(), sprites[k], 0, viewWidth, scratch[0]);
    }
}

std::int32_t SceneView::actorSprites(const Vec2& position, float angle, const Vec2& dir,
                                     std::array<SpriteDraw, kMaxActors>& sprites) {
    const std::int32_t count = std::min(world->actorCount, kMaxActors);
    if (count <= 1) {
        return 0;
    }
    const Projection screen{projectionScale, centreColumn, viewWidth};
    const float theta = -(angle - kHalfPi);
    const float ca = std::sin(theta);
    const float sa = std::cos(theta);

    std::array<SortEntry, kMaxActors> order{};
    for (std::int32_t k = 1; k < count; ++k) {
        order[k] = SortEntry{0.0f, k};
        const Actor* actor = world->actors[k].get();
        if (actor == nullptr) {
            continue;
        }
        const float dx = actor->position.x - position.x;
        const float dy = actor->position.y - position.y;
        if (isOnScreen(projectActor(dx, dy, ca, sa, screen), screen)) {
            order[k].depth = std::fabs(dx * dir.x + dy * dir.y);
        }
    }
    sortNearestFirst(order, count);

    std::int32_t drawn = 0;
    for (std::int32_t k = 1; k < count; ++k) {
        if (!(order[k].depth > 0.0f)) {
            continue;
        }
        const Actor& actor = *world->actors[order[k].slot];
        const SpriteProjection p =
            projectActor(actor.position.x - position.x, actor.position.y - position.y, ca, sa, screen);
        // Monsters stand on the floor with their middle on the horizon.
        sprites[drawn++] = SpriteDraw{truncToInt(p.centreColumn),
                                      horizonRow,
                                      p.size,
                                      p.size,
                                      toDepthValue(order[k].depth),
                                      textures[textureForActor(actor)].get()};
    }
    return drawn;
}

namespace {

// What every column of one sprite shares.
struct SpriteSetup {
    std::int64_t top = 0; // the sprite's first row, unclamped
    std::int32_t startRow = 0;
    std::int32_t endRow = 0;
    float height = 0.0f;
    std::int64_t rowsPerTexel = 0;
    std::int64_t texelStep = 0;
    std::uint16_t depth = 0;
    std::uint8_t shade = 0;
};

// One screen column of a sprite: walks the column's coverage snapshot, draws the
// opaque texels on the stretches where the sprite is nearest, and enters each opaque
// run into the live coverage list.
class SpriteColumn {
public:
    SpriteColumn(SceneView& owner, CoverageScratch& scratchLists, Canvas target, const SpriteSetup& sprite,
                 const Texture& source, std::int32_t column, std::int32_t texelColumn)
        : view(owner), lists(scratchLists), canvas(target), setup(sprite), texture(source),
          screenColumn(column), textureColumn(texelColumn),
          runs(source.runs.get() + static_cast<std::ptrdiff_t>(texelColumn) * source.height),
          opaqueStart(sprite.startRow) {}

    void draw(const std::uint16_t* spans, const std::uint16_t* depths, std::int32_t entries) {
        // A local: the picture's byte stores could alias the view's members.
        const std::int32_t rows = view.viewHeight;
        std::int32_t row = 0;
        for (std::int32_t k = 0; k < entries && !textureEnded; ++k) {
            const std::int32_t boundary = spans[k];
            if (depths[k] <= setup.depth || boundary < row) {
                row = boundary;
            } else {
                row = drawStretch(std::max(row, setup.startRow), boundary);
            }
            if (row >= setup.endRow || boundary >= rows) {
                break;
            }
        }
        if (opaque) {
            claim(setup.endRow);
        }
    }

private:
    // The list ends with the texture's height; a row at or past it is below the texture.
    bool atTerminator() const { return runs[runIndex] >= texture.height; }

    void claim(std::int32_t endRow) {
        view.insertSpanWith(screenColumn, opaqueStart, endRow, setup.depth, lists);
    }

    void flip(std::int32_t row) {
        ++runIndex;
        opaque = !opaque;
        if (opaque) {
            opaqueStart = row;
        } else {
            claim(row);
        }
    }

    // Only a sprite many thousands of rows tall can round its way onto a row below
    // the texture's last; the column ends there instead of reading past it.
    void endTexture(std::int32_t row) {
        if (opaque) {
            claim(row);
            opaque = false;
        }
        textureEnded = true;
    }

    std::int64_t texelRowsDown(std::int32_t row) const {
        return std::int64_t{texture.height} * (std::int64_t{row} - setup.top);
    }

    // Entering a visible stretch at row: the pending run closes where the hidden rows
    // began, and the texture rows passed meanwhile are skipped without drawing.
    void enterStretch(std::int32_t row, std::int32_t textureRow) {
        if (textureRow < runs[runIndex] || atTerminator()) {
            return;
        }
        if (opaque) {
            claim(row);
        } else {
            opaqueStart = row;
        }
        while (!atTerminator() && textureRow >= runs[runIndex]) {
            ++runIndex;
            opaque = !opaque;
        }
    }

    // Opaque rows from row while the texture stays opaque and the stretch lasts;
    // returns the row after the last drawn. Everything the loop reads is held in
    // locals: a byte store may alias any field read through a pointer.
    std::int32_t drawOpaqueRows(std::int32_t row, std::int32_t spanEnd, std::int64_t& position) const {
        const std::uint8_t* const texels =
            texture.columns.get() + static_cast<std::ptrdiff_t>(textureColumn) * texture.height;
        const std::uint8_t* const shades = view.picture.shadeTable.atLevel(setup.shade);
        const std::int64_t step = setup.texelStep;
        const std::int64_t runEnd = runs[runIndex];
        const std::ptrdiff_t width = canvas.pitch;
        std::uint8_t* out = canvas.row(row) + screenColumn;
        std::int64_t v = position;
        // At scale 1 the compiler knows the step down a column, as it did before the
        // picture had a shape.
        const auto rowsDown = [&](const auto stride) {
            // Two rows a turn while both are in: with v never falling, the second
            // row's test covers the first's.
            if (step >= 0) {
                for (; row + 1 < spanEnd && ((v + step) >> kFraction) < runEnd; row += 2) {
                    out[0] = shades[texels[v >> kFraction]];
                    out[stride] = shades[texels[(v + step) >> kFraction]];
                    out += 2 * stride;
                    v += 2 * step;
                }
            }
            for (; row < spanEnd && (v >> kFraction) < runEnd; ++row) {
                *out = shades[texels[v >> kFraction]];
                out += stride;
                v += step;
            }
        };
        if (width == kScreenWidth) {
            rowsDown(std::integral_constant<std::ptrdiff_t, kScreenWidth>{});
        } else {
            rowsDown(width);
        }
        position = v;
        return row;
    }

    // Draws rows from start up to the stretch's end; returns the row where it stopped.
    std::int32_t drawStretch(std::int32_t start, std::int32_t boundary) {
        const std::int32_t textureRow = truncToInt(static_cast<float>(texelRowsDown(start)) / setup.height);
        if (textureRow >= texture.height) {
            endTexture(start);
            return start;
        }
        enterStretch(start, textureRow);

        std::int64_t v = truncToInt(static_cast<float>(texelRowsDown(start)) / setup.height * 512.0f);
        const std::int32_t spanEnd = std::min(boundary, setup.endRow);
        std::int32_t row = start;
        while (row < spanEnd) {
            const std::int64_t t = v >> kFraction;
            if (t >= texture.height) {
                endTexture(row);
                return row;
            }
            while (!atTerminator() && t >= runs[runIndex]) {
                flip(row);
            }
            if (opaque) {
                // Below the run's end, which is at most the texture's height, no row
                // flips the run or leaves the texture.
                row = drawOpaqueRows(row, spanEnd, v);
                continue;
            }
            row = skipTransparentRows(row, spanEnd, v);
        }
        return row;
    }

    // One transparent row, or all but the last of the screen rows before the next
    // opaque texture row when there are three or more.
    std::int32_t skipTransparentRows(std::int32_t row, std::int32_t spanEnd, std::int64_t& v) const {
        // Screen rows left before the next opaque texture row (18 fraction bits).
        const std::int64_t rowsToOpaque =
            ((std::int64_t{runs[runIndex]} * 512 - v) * setup.rowsPerTexel) >> (2 * kFraction);
        const std::int64_t skip = std::min<std::int64_t>(rowsToOpaque, spanEnd - row);
        if (skip <= 2) {
            v += setup.texelStep;
            return row + 1;
        }
        row += static_cast<std::int32_t>(skip) - 1;
        v = truncToInt(static_cast<float>(std::int64_t{row} - setup.top) / setup.height *
                       static_cast<float>(texture.height) * 512.0f);
        return row;
    }

    SceneView& view;
    CoverageScratch& lists;
    const Canvas canvas;
    const SpriteSetup& setup;
    const Texture& texture;
    std::int32_t screenColumn;
    std::int32_t textureColumn;
    const std::uint8_t* runs; // the texture column's list of opaque and transparent runs
    std::int32_t runIndex = 0;
    bool opaque = false;
    bool textureEnded = false;
    std::int32_t opaqueStart;
};

} // namespace

void SceneView::drawSprite(std::uint8_t* dst, std::int32_t x, std::int32_t y, float width, float height,
                           std::int32_t depth, const Texture& texture) {
    drawSpriteColumns(Canvas{dst, viewWidth}, SpriteDraw{x, y, width, height, depth, &texture}, 0, viewWidth,
                      scratch[0]);
}

void SceneView::drawSpriteColumns(Canvas canvas, const SpriteDraw& sprite, std::int32_t bandFirst,
                                  std::int32_t bandEnd, CoverageScratch& lists) {
    const std::int32_t x = sprite.x;
    const std::int32_t y = sprite.y;
    const float width = sprite.width;
    const float height = sprite.height;
    const std::int32_t depth = sprite.depth;
    const Texture& texture = *sprite.texture;
    // Edges in 64 bits: a monster almost level with the eye projects to hundreds of
    // millions of pixels, and the loops below are bounded to the screen anyway.
    const std::int64_t left = std::int64_t{x} + truncToInt(-width / 2.0f);
    const std::int64_t top = std::int64_t{y} + truncToInt(-height / 2.0f);
    const std::int64_t right = truncToInt(static_cast<float>(left) + width);
    const std::int64_t bottom = truncToInt(static_cast<float>(top) + height);
    const auto firstColumn = static_cast<std::int32_t>(std::max<std::int64_t>(left, bandFirst));
    const auto endColumn = static_cast<std::int32_t>(std::min<std::int64_t>(right, bandEnd));

    SpriteSetup setup;
    setup.top = top;
    setup.startRow = static_cast<std::int32_t>(std::max<std::int64_t>(top, 0));
    setup.endRow = static_cast<std::int32_t>(std::min<std::int64_t>(bottom, viewHeight));
    if (firstColumn >= endColumn || setup.startRow >= setup.endRow) {
        return;
    }
    setup.height = height;
    setup.depth = static_cast<std::uint16_t>(std::clamp<std::int32_t>(depth, 0, kUnclaimedDepth));
    setup.shade = static_cast<std::uint8_t>(spriteShadeLevel(height, y, horizonRow, scale));
    const auto textureWidth = static_cast<float>(texture.width);
    const auto textureHeight = static_cast<float>(texture.height);
    setup.rowsPerTexel = truncToInt(height / textureHeight * 512.0f);
    setup.texelStep = truncToInt(textureHeight / height * 512.0f);

    for (std::int32_t col = firstColumn; col < endColumn; ++col) {
        const std::uint16_t* const spans = &columnSpans[static_cast<std::size_t>(col) * viewHeight];
        const std::uint16_t* const depths = &columnDepths[static_cast<std::size_t>(col) * viewHeight];
        std::int32_t entries = 0;
        while (entries < viewHeight) {
            lists.spriteSpans[entries] = spans[entries];
            lists.spriteDepths[entries] = depths[entries];
            ++entries;
            if (spans[entries - 1] >= viewHeight) {
                break;
            }
        }
        // Rounding in a sprite far wider than the screen could land one past the last
        // texture column.
        const std::int32_t u = std::clamp(truncToInt(static_cast<float>(col - left) / width * textureWidth),
                                          0, texture.width - 1);
        SpriteColumn column(*this, lists, canvas, setup, texture, col, u);
        column.draw(lists.spriteSpans.data(), lists.spriteDepths.data(), entries);
    }
}

} // namespace failsafe
