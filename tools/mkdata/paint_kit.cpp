/*
 * Supplies the drawing tools for the textures: tiling noise, an image of palette indices with
 * simple shapes, and the choice of a ramp colour for a brightness. FractalNoise sums several
 * TileNoise layers, whose lattices are filled from a seeded Rng, so equal arguments give equal
 * noise. A noise value from 0 to 1 fits straight into rampShade or rampShadeDithered, whose result
 * is a palette index that Image can store.
 */
#include "mkdata/paint_kit.h"

#include "mkdata/palette_slots.h"
#include "world/vector_math.h"

#include <algorithm>

namespace failsafe::mkdata {

namespace {

// floor() for the lattice, without calling into the maths library.
std::int32_t floorToInt(float value) {
    // Truncation moves negative values up, so they need one step down: -0.25 truncates to 0, which
    // is greater, and gives -1, while -2.0 stays -2.
    const std::int32_t truncated = truncToInt(value);
    return static_cast<float>(truncated) > value ? truncated - 1 : truncated;
}

// The remainder takes the sign of value, so -1 with period 8 gives -1 and is moved up to 7. The
// period must be positive.
std::int32_t wrap(std::int32_t value, std::int32_t period) {
    const std::int32_t r = value % period;
    return r < 0 ? r + period : r;
}

// The 4x4 ordered dither matrix row by row, each rank from 0 to 15 once.
constexpr std::int32_t kBayer4[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

} // namespace

TileNoise::TileNoise(std::uint32_t seed, std::int32_t latticeX, std::int32_t latticeY,
                     std::int32_t imageWidth, std::int32_t imageHeight)
    : values(static_cast<std::size_t>(latticeX * latticeY)), cellsX(latticeX), cellsY(latticeY),
      cellWidth(static_cast<float>(imageWidth) / static_cast<float>(latticeX)),
      cellHeight(static_cast<float>(imageHeight) / static_cast<float>(latticeY)) {
    Rng rng(seed);
    for (float& value : values) {
        value = rng.unit();
    }
}

// Wrapping both indices makes the cell past the last column blend back into column 0, which is
// what lets the noise tile.
float TileNoise::lattice(std::int32_t cx, std::int32_t cy) const {
    return values[static_cast<std::size_t>(wrap(cy, cellsY) * cellsX + wrap(cx, cellsX))];
}

// Blends the four surrounding lattice values, first along x and then along y. With 64 pixels and 8
// cells, x = 60 is gx = 7.5: columns 7 and 8, the latter wrapped to 0, mix half and half.
// smoothStep flattens the slope at the lattice points, so cell borders do not show as creases.
float TileNoise::at(float x, float y) const {
    const float gx = x / cellWidth;
    const float gy = y / cellHeight;
    const std::int32_t x0 = floorToInt(gx);
    const std::int32_t y0 = floorToInt(gy);
    const float fx = smoothStep(0.0f, 1.0f, gx - static_cast<float>(x0));
    const float fy = smoothStep(0.0f, 1.0f, gy - static_cast<float>(y0));
    const float top = lattice(x0, y0) + (lattice(x0 + 1, y0) - lattice(x0, y0)) * fx;
    const float bottom = lattice(x0, y0 + 1) + (lattice(x0 + 1, y0 + 1) - lattice(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

FractalNoise::FractalNoise(std::uint32_t seed, std::int32_t cellsX, std::int32_t cellsY, std::int32_t octaves,
                           std::int32_t imageWidth, std::int32_t imageHeight) {
    for (std::int32_t i = 0; i < octaves; ++i) {
        // Each octave gets its own seed, or the layers would repeat the same random sequence. The
        // arithmetic is unsigned, so a large seed wraps around harmlessly.
        layers.emplace_back(seed * 7919u + static_cast<std::uint32_t>(i) * 104729u, cellsX << i, cellsY << i,
                            imageWidth, imageHeight);
    }
}

float FractalNoise::at(float x, float y) const {
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    for (const TileNoise& layer : layers) {
        sum += layer.at(x, y) * weight;
        total += weight;
        weight *= 0.5f;
    }
    // Dividing by the summed weights (1 + 0.5 + 0.25 = 1.75 for three octaves) keeps the result
    // from 0 to 1. At least one octave is needed, or this is 0 / 0.
    return sum / total;
}

Image::Image(std::int32_t imageWidth, std::int32_t imageHeight, std::uint8_t fill)
    : w(imageWidth), h(imageHeight), texels(static_cast<std::size_t>(imageWidth * imageHeight), fill) {}

void Image::set(std::int32_t x, std::int32_t y, std::uint8_t colour) {
    if (contains(x, y)) {
        texels[y * w + x] = colour;
    }
}

void Image::setWrapped(std::int32_t x, std::int32_t y, std::uint8_t colour) {
    texels[wrap(y, h) * w + wrap(x, w)] = colour;
}

void Image::fillRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                     std::uint8_t colour) {
    for (std::int32_t y = std::max(y0, 0); y < std::min(y1, h); ++y) {
        for (std::int32_t x = std::max(x0, 0); x < std::min(x1, w); ++x) {
            texels[y * w + x] = colour;
        }
    }
}

void Image::fillEllipse(float cx, float cy, float rx, float ry, std::uint8_t colour) {
    for (std::int32_t y = 0; y < h; ++y) {
        // The half moves the test to the texel's centre: with cx = 4 and rx = 2, the middle row
        // fills columns 2 to 5. Neither radius may be zero.
        const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
        for (std::int32_t x = 0; x < w; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
            if (dx * dx + dy * dy <= 1.0f) {
                texels[y * w + x] = colour;
            }
        }
    }
}

// Bresenham's line in integers, both ends included; set() drops whatever falls outside the image.
void Image::drawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                     std::uint8_t colour) {
    const std::int32_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
    // Kept at zero or below, so one error term serves both axes. From (0, 0) to (3, 1), dx = 3 and
    // dy = -1 plot (0, 0), (1, 0), (2, 1) and (3, 1).
    const std::int32_t dy = y1 > y0 ? y0 - y1 : y1 - y0;
    const std::int32_t sx = x0 < x1 ? 1 : -1;
    const std::int32_t sy = y0 < y1 ? 1 : -1;
    std::int32_t error = dx + dy;
    for (;;) {
        set(x0, y0, colour);
        if (x0 == x1 && y0 == y1) {
            return;
        }
        // Taken once before either test, since the first one changes error; when both pass, the
        // step is diagonal.
        const std::int32_t doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x0 += sx;
        }
        if (doubled <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void Image::recolour(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint8_t from,
                     std::uint8_t to) {
    for (std::int32_t y = std::max(y0, 0); y < std::min(y1, h); ++y) {
        for (std::int32_t x = std::max(x0, 0); x < std::min(x1, w); ++x) {
            if (texels[y * w + x] == from) {
                texels[y * w + x] = to;
            }
        }
    }
}

void Image::overlay(const Image& other) {
    // Texels are paired by their position in the array, so the images line up only when their
    // widths are equal.
    for (std::size_t i = 0; i < texels.size() && i < other.texels.size(); ++i) {
        if (other.texels[i] != Transparent) {
            texels[i] = other.texels[i];
        }
    }
}

std::uint8_t rampShade(Ramp ramp, float value) {
    const std::int32_t count = static_cast<std::int32_t>(ramp.size());
    const std::int32_t index = truncToInt(clamp01(value) * static_cast<float>(count));
    // With four colours 0.6 gives index 2, and 1.0 gives 4, which is cut back to 3. The ramp must
    // not be empty.
    return ramp[static_cast<std::size_t>(std::min(index, count - 1))];
}

std::uint8_t rampShadeDithered(Ramp ramp, float value, std::int32_t x, std::int32_t y, float amount) {
    // Runs from -0.46875 to 0.46875, just under half a ramp step either way once divided by the
    // ramp's size, and repeats every four texels.
    const float threshold = (static_cast<float>(kBayer4[(y & 3) * 4 + (x & 3)]) + 0.5f) / 16.0f - 0.5f;
    return rampShade(ramp, value + threshold * amount / static_cast<float>(ramp.size()));
}

float clamp01(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

float smoothStep(float edge0, float edge1, float value) {
    // The edges must differ. With edge0 above edge1 the curve falls as value rises.
    const float t = clamp01((value - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

} // namespace failsafe::mkdata
