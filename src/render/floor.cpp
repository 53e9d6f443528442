#include "render/scene_view.h"

#include <algorithm>
#include <bit>
#include <type_traits>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace failsafe {

namespace {

// Columns are swept left to right and the unclaimed rows of each are kept as bits,
// one 64-bit word per 64 rows, so that a row's stretch of floor or ceiling can be
// drawn in row order once the column that ends it is reached. The sweep is built for
// the rows of each render scale, in whole words.
constexpr std::int32_t kScaleOneRowWords = (kScreenHeight + 63) / 64;
constexpr std::int32_t kMaxRowWords = (kMaxRows + 63) / 64;
static_assert(3 * kScaleOneRowWords < kMaxRowWords && kMaxRowWords <= 4 * kScaleOneRowWords);
template <std::int32_t kWords> using RowBits = std::array<std::uint64_t, kWords>;

// The fraction of a column (columnFractions) is i * 4096 / width. Where the width
// divides five times 4096 (320, 640 and 1280 columns) the fractions step by two
// sizes in a pattern that repeats every five columns: 320 columns step by 12, 13,
// 13, 13, 13, 640 by 6, 6, 7, 6, 7 and 1280 by 3, 3, 3, 3, 4.
constexpr std::int32_t kFractionPeriod = 5;
struct FiveColumnSteps {
    std::uint32_t shorter;
    // Bit k: the step from column k of the five to the next is the longer, shorter + 1.
    std::uint32_t longerAfter;
};
constexpr FiveColumnSteps fiveColumnSteps(std::int32_t width) {
    FiveColumnSteps steps{static_cast<std::uint32_t>(4096 / width), 0};
    for (std::int32_t k = 0; k < kFractionPeriod; ++k) {
        if ((k + 1) * 4096 / width - k * 4096 / width != 4096 / width) {
            steps.longerAfter |= 1U << k;
        }
    }
    return steps;
}
constexpr bool stepsRepeatEveryFive(std::int32_t width) {
    const FiveColumnSteps steps = fiveColumnSteps(width);
    for (std::int32_t i = 0; i < 4 * kFractionPeriod; ++i) {
        const std::int32_t k = i % kFractionPeriod;
        const std::uint32_t step = steps.shorter + ((steps.longerAfter >> k) & 1);
        if ((i + 1) * 4096 / width - i * 4096 / width != static_cast<std::int32_t>(step)) {
            return false;
        }
    }
    return (kFractionPeriod * 4096) % width == 0;
}
static_assert(stepsRepeatEveryFive(kScreenWidth) && stepsRepeatEveryFive(2 * kScreenWidth) &&
              stepsRepeatEveryFive(4 * kScreenWidth));
static_assert(fiveColumnSteps(kScreenWidth).shorter == 12 &&
              fiveColumnSteps(kScreenWidth).longerAfter == 0b11110);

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

template <std::int32_t kWords> void setRows(RowBits<kWords>& bits, std::int32_t from, std::int32_t end) {
    for (std::int32_t word = from / 64; word * 64 < end; ++word) {
        const std::int32_t low = std::max(from - word * 64, 0);
        const std::int32_t high = std::min(end - word * 64, 64);
        const std::uint64_t below = high == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << high) - 1;
        bits[word] |= below & ~((std::uint64_t{1} << low) - 1);
    }
}

// The texel of one pixel of a row. A point's texel column is bits 6 to 11 of its x
// in 20.12 (and its texel row the same bits of y). The blend of the row's two end
// points, (a * (4096 - c) + c * b) >> 12, is a + ((c * (b - a)) >> 12), and with a
// shifted up by 12 those bits are bits 18 to 23 of a * 4096 + c * (b - a): a sum
// that 32-bit wrapping arithmetic gets right in every bit below 32, whatever the
// size of the exact products. So each pixel costs two additions.
struct AnyTexels {
    const std::uint8_t* pixels;
    std::uint32_t width;
    std::uint32_t columnMask; // exact for textures narrower and lower than 2^14 texels
    std::uint32_t rowMask;

    static std::uint32_t scaled(std::uint32_t sum) { return sum; }

    explicit AnyTexels(const Texture& texture)
        : pixels(texture.pixels.get()), width(static_cast<std::uint32_t>(texture.width)),
          columnMask(static_cast<std::uint32_t>(texture.width - 1)),
          rowMask(static_cast<std::uint32_t>(texture.height - 1)) {}

    std::uint8_t at(std::uint32_t x, std::uint32_t y) const {
        return pixels[((y >> 18) & rowMask) * width + ((x >> 18) & columnMask)];
    }
};

// The game's own floor and ceiling textures, 64 by 64.
struct Texels64 {
    const std::uint8_t* pixels;

    explicit Texels64(const Texture& texture) : pixels(texture.pixels.get()) {}

    static bool fits(const Texture& texture) { return texture.width == 64 && texture.height == 64; }
    // The sums are kept shifted up by 8, which brings bits 18 to 23 to the top of the
    // word: the texel column is then one shift, with nothing above it to mask.
    static std::uint32_t scaled(std::uint32_t sum) { return sum << 8; }
    std::uint8_t at(std::uint32_t x, std::uint32_t y) const { return pixels[((y >> 26) << 6) | (x >> 26)]; }
#if defined(__SSE2__) && defined(__x86_64__)
    // The texel indices of four positions at once.
    static __m128i indices(__m128i x, __m128i y) {
        return _mm_or_si128(_mm_slli_epi32(_mm_srli_epi32(y, 26), 6), _mm_srli_epi32(x, 26));
    }
#endif
};

// One row of floor or ceiling at any width, where the column fractions follow no
// short period: each pixel's texel comes from its column's own fraction.
template <typename Texels>
void drawAnySurfaceRun(const SceneView& view, const Texels texels, std::uint8_t* const out,
                       const std::uint8_t* const shades, const RowEnds& ends, std::uint32_t dx,
                       std::uint32_t dy, std::int32_t from, std::int32_t end) {
    const std::uint32_t leftX = static_cast<std::uint32_t>(ends.left.x) << 12;
    const std::uint32_t leftY = static_cast<std::uint32_t>(ends.left.y) << 12;
    const std::int32_t* const fractions = view.columnFractions.data();
    for (std::int32_t i = from; i < end; ++i) {
        const auto c = static_cast<std::uint32_t>(fractions[i]);
        const std::uint32_t x = texels.scaled(leftX + c * dx);
        const std::uint32_t y = texels.scaled(leftY + c * dy);
        out[i] = shades[texels.at(x, y)];
    }
}

// The same where the fractions repeat their steps every few columns, but not every
// five (960 columns: 15): each pixel's texel is two additions on from the last.
template <typename Texels>
void drawPeriodicSurfaceRun(const SceneView& view, const Texels texels, std::uint8_t* const out,
                            const std::uint8_t* const shades, const RowEnds& ends, std::uint32_t dx,
                            std::uint32_t dy, std::int32_t from, std::int32_t end) {
    const std::int32_t period = view.fractionPeriod;
    std::array<std::uint32_t, kMaxFractionPeriod> stepX{};
    std::array<std::uint32_t, kMaxFractionPeriod> stepY{};
    for (std::int32_t k = 0; k < period; ++k) {
        const auto step = static_cast<std::uint32_t>(view.fractionSteps[k]);
        stepX[k] = texels.scaled(step * dx);
        stepY[k] = texels.scaled(step * dy);
    }
    const auto c = static_cast<std::uint32_t>(view.columnFractions[from]);
    std::uint32_t x = texels.scaled((static_cast<std::uint32_t>(ends.left.x) << 12) + c * dx);
    std::uint32_t y = texels.scaled((static_cast<std::uint32_t>(ends.left.y) << 12) + c * dy);
    std::int32_t k = from % period;
    for (std::int32_t i = from; i < end; ++i) {
        out[i] = shades[texels.at(x, y)];
        x += stepX[k];
        y += stepY[k];
        k = k + 1 == period ? 0 : k + 1;
    }
}

#if defined(__SSE2__) && defined(__x86_64__)
// Four pixels from their texel indices, which come out two to a 64-bit register.
inline void plotFourTexels(const Texels64 texels, std::uint8_t* const out, const std::uint8_t* const shades,
                           __m128i indices) {
    const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(indices));
    const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(indices, indices)));
    out[0] = shades[texels.pixels[static_cast<std::uint32_t>(low)]];
    out[1] = shades[texels.pixels[low >> 32]];
    out[2] = shades[texels.pixels[static_cast<std::uint32_t>(high)]];
    out[3] = shades[texels.pixels[high >> 32]];
}

// The low 32 bits of each lane's product with the same factor in every lane: SSE2
// multiplies only the even lanes, so the odd ones take a second multiply.
inline __m128i multiplyLanes(__m128i lanes, __m128i factor) {
    const __m128i even = _mm_mul_epu32(lanes, factor);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(lanes, 32), factor);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// The positions of the four columns from `at` on: each is its own fraction times the
// row's step on from the row's left end, in the 32-bit wrapping arithmetic of one
// column at a time, so to the same bits.
struct FourColumns {
    __m128i leftX;
    __m128i leftY;
    __m128i stepX;
    __m128i stepY;
    const std::int32_t* fractions;

    FourColumns(const SceneView& view, const RowEnds& ends, std::uint32_t dx, std::uint32_t dy)
        : leftX(lane(Texels64::scaled(static_cast<std::uint32_t>(ends.left.x) << 12))),
          leftY(lane(Texels64::scaled(static_cast<std::uint32_t>(ends.left.y) << 12))),
          stepX(lane(Texels64::scaled(dx))), stepY(lane(Texels64::scaled(dy))),
          fractions(view.columnFractions.data()) {}

    static __m128i lane(std::uint32_t value) { return _mm_set1_epi32(static_cast<std::int32_t>(value)); }
    __m128i fractionsAt(std::int32_t at) const {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(fractions + at));
    }
    __m128i x(std::int32_t at) const { return _mm_add_epi32(leftX, multiplyLanes(fractionsAt(at), stepX)); }
    __m128i y(std::int32_t at) const { return _mm_add_epi32(leftY, multiplyLanes(fractionsAt(at), stepY)); }
};

constexpr std::int32_t kBlock = 20;

// Twenty columns at a time where twenty columns' fractions always grow by the same
// whole number (320, 640 and 1280 columns: 256, 128 and 64): every column's position
// then moves on by that number times the step, and the positions stay in registers.
// Returns the column it stopped at, fewer than twenty before the end.
std::int32_t drawTwentyColumnBlocks(const SceneView& view, const Texels64 texels, std::uint8_t* const out,
                                    const std::uint8_t* const shades, const FourColumns& columns,
                                    std::uint32_t dx, std::uint32_t dy, std::int32_t i, std::int32_t end) {
    const auto advance = static_cast<std::uint32_t>(kBlock * 4096 / view.viewWidth);
    const __m128i xAdvance = FourColumns::lane(Texels64::scaled(advance * dx));
    const __m128i yAdvance = FourColumns::lane(Texels64::scaled(advance * dy));
    __m128i x0 = columns.x(i), x1 = columns.x(i + 4), x2 = columns.x(i + 8), x3 = columns.x(i + 12),
            x4 = columns.x(i + 16);
    __m128i y0 = columns.y(i), y1 = columns.y(i + 4), y2 = columns.y(i + 8), y3 = columns.y(i + 12),
            y4 = columns.y(i + 16);
    for (; i + kBlock <= end; i += kBlock) {
        plotFourTexels(texels, out + i, shades, Texels64::indices(x0, y0));
        plotFourTexels(texels, out + i + 4, shades, Texels64::indices(x1, y1));
        plotFourTexels(texels, out + i + 8, shades, Texels64::indices(x2, y2));
        plotFourTexels(texels, out + i + 12, shades, Texels64::indices(x3, y3));
        plotFourTexels(texels, out + i + 16, shades, Texels64::indices(x4, y4));
        x0 = _mm_add_epi32(x0, xAdvance);
        x1 = _mm_add_epi32(x1, xAdvance);
        x2 = _mm_add_epi32(x2, xAdvance);
        x3 = _mm_add_epi32(x3, xAdvance);
        x4 = _mm_add_epi32(x4, xAdvance);
        y0 = _mm_add_epi32(y0, yAdvance);
        y1 = _mm_add_epi32(y1, yAdvance);
        y2 = _mm_add_epi32(y2, yAdvance);
        y3 = _mm_add_epi32(y3, yAdvance);
        y4 = _mm_add_epi32(y4, yAdvance);
    }
    return i;
}

// A row of floor or ceiling four columns at a time, in blocks of twenty where the
// width allows; the last few columns one at a time.
void drawRunFourByFour(const SceneView& view, const Texels64 texels, std::uint8_t* const out,
                       const std::uint8_t* const shades, const RowEnds& ends, std::uint32_t dx,
                       std::uint32_t dy, std::int32_t from, std::int32_t end) {
    const FourColumns columns(view, ends, dx, dy);
    std::int32_t i = from;
    if ((kBlock * 4096) % view.viewWidth == 0 && end - i >= kBlock) {
        i = drawTwentyColumnBlocks(view, texels, out, shades, columns, dx, dy, i, end);
    }
    for (; i + 4 <= end; i += 4) {
        plotFourTexels(texels, out + i, shades, Texels64::indices(columns.x(i), columns.y(i)));
    }
    drawAnySurfaceRun(view, texels, out, shades, ends, dx, dy, i, end);
}
#endif

// One row at a width whose fractions repeat every five columns: each pixel's texel is
// two additions on from the last, by one of two steps held in registers.
template <std::int32_t kWidth, typename Texels>
void drawFiveColumnRun(const SceneView& view, const Texels texels, std::uint8_t* const out,
                       const std::uint8_t* const shades, const RowEnds& ends, std::uint32_t dx,
                       std::uint32_t dy, std::int32_t from, std::int32_t end) {
    static_assert(stepsRepeatEveryFive(kWidth));
    constexpr FiveColumnSteps kSteps = fiveColumnSteps(kWidth);
    const auto c = static_cast<std::uint32_t>(view.columnFractions[from]);
    std::uint32_t x = texels.scaled((static_cast<std::uint32_t>(ends.left.x) << 12) + c * dx);
    std::uint32_t y = texels.scaled((static_cast<std::uint32_t>(ends.left.y) << 12) + c * dy);
    const std::uint32_t xShorter = texels.scaled(kSteps.shorter * dx);
    const std::uint32_t yShorter = texels.scaled(kSteps.shorter * dy);
    const std::uint32_t xLonger = texels.scaled((kSteps.shorter + 1) * dx);
    const std::uint32_t yLonger = texels.scaled((kSteps.shorter + 1) * dy);
    const auto plot = [&](std::int32_t i) { out[i] = shades[texels.at(x, y)]; };
    const auto step = [&](std::int32_t i) {
        const bool longer = ((kSteps.longerAfter >> (i % kFractionPeriod)) & 1) != 0;
        x += longer ? xLonger : xShorter;
        y += longer ? yLonger : yShorter;
    };
    // The same with the column's place in the five known to the compiler.
    const auto stepAfter = [&](auto place) {
        if constexpr (((kSteps.longerAfter >> decltype(place)::value) & 1) != 0) {
            x += xLonger;
            y += yLonger;
        } else {
            x += xShorter;
            y += yShorter;
        }
    };
    // Five columns from one that starts the five: each column k of them is handed to
    // `each`, then passed.
    const auto fiveSteps = [&](const auto& each) {
        each(0);
        stepAfter(std::integral_constant<std::int32_t, 0>{});
        each(1);
        stepAfter(std::integral_constant<std::int32_t, 1>{});
        each(2);
        stepAfter(std::integral_constant<std::int32_t, 2>{});
        each(3);
        stepAfter(std::integral_constant<std::int32_t, 3>{});
        each(4);
        stepAfter(std::integral_constant<std::int32_t, 4>{});
    };

    std::int32_t i = from;
    for (; i < end && i % kFractionPeriod != 0; ++i) {
        plot(i);
        step(i);
    }
    for (; i + kFractionPeriod <= end; i += kFractionPeriod) {
        fiveSteps([&](std::int32_t k) { plot(i + k); });
    }
    for (; i < end; ++i) {
        plot(i);
        step(i);
    }
}

// One row of floor or ceiling, columns from to end - 1.
// The texels come by value: a byte store could alias a referenced pointer, which the
// loop would then reload for every pixel.
template <typename Texels>
void drawSurfaceRun(SceneView& view, const Texels texels, Canvas canvas, std::int32_t r, std::int32_t from,
                    std::int32_t end) {
    // The shade uses the distance from the horizon, which stays in range even on a
    // column whose horizon nothing claimed.
    const std::int32_t horizon = view.horizonRow;
    const std::uint8_t* const shades =
        view.picture.shadeTable.atLevel(rowShadeLevel(r > horizon ? r - horizon : horizon - r, view.scale));
    std::uint8_t* const out = canvas.row(r);
    const RowEnds& ends = view.rowEnds[r];
    const std::uint32_t dx =
        static_cast<std::uint32_t>(ends.right.x) - static_cast<std::uint32_t>(ends.left.x);
    const std::uint32_t dy =
        static_cast<std::uint32_t>(ends.right.y) - static_cast<std::uint32_t>(ends.left.y);
#if defined(__SSE2__) && defined(__x86_64__)
    if constexpr (std::is_same_v<Texels, Texels64>) {
        drawRunFourByFour(view, texels, out, shades, ends, dx, dy, from, end);
        return;
    }
#endif
    switch (view.viewWidth) {
    case kScreenWidth:
        drawFiveColumnRun<kScreenWidth>(view, texels, out, shades, ends, dx, dy, from, end);
        break;
    case 2 * kScreenWidth:
        drawFiveColumnRun<2 * kScreenWidth>(view, texels, out, shades, ends, dx, dy, from, end);
        break;
    case 4 * kScreenWidth:
        drawFiveColumnRun<4 * kScreenWidth>(view, texels, out, shades, ends, dx, dy, from, end);
        break;
    default:
        if (view.fractionPeriod > 0) {
            drawPeriodicSurfaceRun(view, texels, out, shades, ends, dx, dy, from, end);
        } else {
            drawAnySurfaceRun(view, texels, out, shades, ends, dx, dy, from, end);
        }
        break;
    }
}

// The unclaimed rows of a column, split by the surface they show: a stretch is
// ceiling when it starts on the horizon row or above, floor when below. The horizon
// row is always claimed, so a stretch lies wholly on one side and each row shows the
// surface of its own side; keeping the surfaces apart keeps that choice per stretch
// even on a column whose horizon nothing claimed.
template <std::int32_t kWords>
void openRowsOf(const SceneView& view, std::int32_t column, RowBits<kWords>& ceilingRows,
                RowBits<kWords>& floorRows) {
    const std::int32_t rows = view.viewHeight;
    const std::int32_t horizon = view.horizonRow;
    const std::uint16_t* const spans = &view.columnSpans[static_cast<std::size_t>(column) * rows];
    const std::uint16_t* const depths = &view.columnDepths[static_cast<std::size_t>(column) * rows];
    std::int32_t from = 0;
    for (std::int32_t k = 0; k < rows; ++k) {
        const std::int32_t boundary = spans[k];
        if (depths[k] == kUnclaimedDepth && from < boundary) {
            setRows<kWords>(from > horizon ? floorRows : ceilingRows, from, std::min(boundary, rows));
        }
        from = boundary;
        if (boundary >= rows) {
            break;
        }
    }
}

// Draws the open rows of columns first to end - 1. A pixel's texel depends on its
// row and column alone, not on where its run began, so a row cut into several
// stretches of columns, drawn by as many threads, is drawn to the same bytes.
template <std::int32_t kWords, typename Texels>
void sweepOpenRows(SceneView& view, const Texels& floorTexels, const Texels& ceilingTexels, Canvas canvas,
                   std::int32_t first, std::int32_t end) {
    // Only the columns where a run starts are read back, so nothing is cleared.
    std::array<std::int16_t, kWords * 64> runStart;
    RowBits<kWords> shownCeiling{};
    RowBits<kWords> shownFloor{};
    for (std::int32_t i = first; i <= end; ++i) {
        RowBits<kWords> ceiling{};
        RowBits<kWords> floor{};
        if (i < end) {
            openRowsOf<kWords>(view, i, ceiling, floor);
        }
        for (std::int32_t word = 0; word < kWords; ++word) {
            // Runs end before they begin, so that a row changing surface between two
            // columns closes one run and opens the next at the same column.
            const std::uint64_t endedCeiling = shownCeiling[word] & ~ceiling[word];
            const std::uint64_t endedFloor = shownFloor[word] & ~floor[word];
            for (std::uint64_t bits = endedCeiling; bits != 0; bits &= bits - 1) {
                const std::int32_t r = word * 64 + std::countr_zero(bits);
                drawSurfaceRun(view, ceilingTexels, canvas, r, runStart[r], i);
            }
            for (std::uint64_t bits = endedFloor; bits != 0; bits &= bits - 1) {
                const std::int32_t r = word * 64 + std::countr_zero(bits);
                drawSurfaceRun(view, floorTexels, canvas, r, runStart[r], i);
            }
            const std::uint64_t begun =
                (ceiling[word] & ~shownCeiling[word]) | (floor[word] & ~shownFloor[word]);
            for (std::uint64_t bits = begun; bits != 0; bits &= bits - 1) {
                runStart[word * 64 + std::countr_zero(bits)] = static_cast<std::int16_t>(i);
            }
        }
        shownCeiling = ceiling;
        shownFloor = floor;
    }
}

} // namespace

void SceneView::drawFloorAndCeiling(const Vec2& position, const Vec2& dir, const Vec2& side) {
    findRowEnds(position, dir, side);
    drawFloorColumns(pictureCanvas(), 0, viewWidth);
}

void SceneView::findRowEnds(const Vec2& position, const Vec2& dir, const Vec2& side) {
    FixVec posFix;
    FixVec dirFix;
    FixVec sideFix;
    toFixed(position, posFix);
    toFixed(dir, dirFix);
    toFixed(side, sideFix);
    const FixVec leftFar = farPlanePoint(posFix, dirFix, sideFix, columnOffsets[0]);
    const FixVec rightFar = farPlanePoint(posFix, dirFix, sideFix, columnOffsets[viewWidth - 1]);
    for (std::int32_t r = 0; r < viewHeight; ++r) {
        lerpFix(leftFar, posFix, rowFractions[r], rowEnds[r].left);
        lerpFix(rightFar, posFix, rowFractions[r], rowEnds[r].right);
    }
}

namespace {

// The sweep for the rows the picture has, in whole words: 240 rows take 4, 960 take 15.
template <typename Texels>
void sweepFor(SceneView& view, const Texels& floorTexels, const Texels& ceilingTexels, Canvas canvas,
              std::int32_t first, std::int32_t end) {
    switch ((view.viewHeight + 63) / 64) {
    case kScaleOneRowWords:
        sweepOpenRows<kScaleOneRowWords>(view, floorTexels, ceilingTexels, canvas, first, end);
        break;
    case 2 * kScaleOneRowWords:
        sweepOpenRows<2 * kScaleOneRowWords>(view, floorTexels, ceilingTexels, canvas, first, end);
        break;
    case 3 * kScaleOneRowWords:
        sweepOpenRows<3 * kScaleOneRowWords>(view, floorTexels, ceilingTexels, canvas, first, end);
        break;
    default:
        sweepOpenRows<kMaxRowWords>(view, floorTexels, ceilingTexels, canvas, first, end);
        break;
    }
}

} // namespace

void SceneView::drawFloorColumns(Canvas canvas, std::int32_t first, std::int32_t end) {
    const Texture& floor = *textures[Floor2];
    const Texture& ceiling = *textures[Floor1];
    if (Texels64::fits(floor) && Texels64::fits(ceiling)) {
        sweepFor(*this, Texels64(floor), Texels64(ceiling), canvas, first, end);
    } else {
        sweepFor(*this, AnyTexels(floor), AnyTexels(ceiling), canvas, first, end);
    }
}

} // namespace failsafe
