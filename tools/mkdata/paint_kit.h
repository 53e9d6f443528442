#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace failsafe::mkdata {

// xorshift32: small, fast and the same everywhere, so every machine paints the same
// texels. Standard distributions are implementation-defined and are never used here.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state(seed == 0 ? 0x9E3779B9u : seed) {}

    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // lo to hi inclusive.
    std::int32_t range(std::int32_t lo, std::int32_t hi) {
        const std::uint32_t span = static_cast<std::uint32_t>(hi - lo + 1);
        return lo + static_cast<std::int32_t>(next() % span);
    }
    // 0 up to (not including) 1.
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    bool chance(float probability) { return unit() < probability; }

private:
    std::uint32_t state;
};

// Value noise on a lattice that wraps, so that a texture painted with it tiles: the
// lattice has cellsX by cellsY random values spread over an image of the given size.
class TileNoise {
public:
    TileNoise(std::uint32_t seed, std::int32_t cellsX, std::int32_t cellsY, std::int32_t imageWidth,
              std::int32_t imageHeight);
    // 0 to 1, smooth between lattice points; x and y in pixels, wrapped.
    float at(float x, float y) const;

private:
    float lattice(std::int32_t cx, std::int32_t cy) const;

    std::vector<float> values;
    std::int32_t cellsX;
    std::int32_t cellsY;
    float cellWidth;
    float cellHeight;
};

// Several octaves of TileNoise, each twice as fine and half as strong as the one
// before; 0 to 1. Unequal cell counts stretch it, into streaks for brushed metal.
class FractalNoise {
public:
    FractalNoise(std::uint32_t seed, std::int32_t cellsX, std::int32_t cellsY, std::int32_t octaves,
                 std::int32_t imageWidth, std::int32_t imageHeight);
    float at(float x, float y) const;

private:
    std::vector<TileNoise> layers;
};

// An image of palette indices, rows top first.
class Image {
public:
    Image(std::int32_t imageWidth, std::int32_t imageHeight, std::uint8_t fill = 0);

    std::int32_t width() const { return w; }
    std::int32_t height() const { return h; }
    const std::vector<std::uint8_t>& pixels() const { return texels; }

    bool contains(std::int32_t x, std::int32_t y) const { return x >= 0 && x < w && y >= 0 && y < h; }
    std::uint8_t at(std::int32_t x, std::int32_t y) const { return texels[y * w + x]; }
    // Outside the image: nothing happens.
    void set(std::int32_t x, std::int32_t y, std::uint8_t colour);
    // Coordinates wrap around both edges, for patterns that must tile.
    void setWrapped(std::int32_t x, std::int32_t y, std::uint8_t colour);

    // x1 and y1 excluded; clipped to the image.
    void fillRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint8_t colour);
    // Every texel whose centre lies inside the ellipse.
    void fillEllipse(float cx, float cy, float rx, float ry, std::uint8_t colour);
    void drawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint8_t colour);
    // Texels of `from` replaced by `to` in the rectangle (x1, y1 excluded).
    void recolour(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint8_t from,
                  std::uint8_t to);
    // Texels that are not transparent in `other` are copied over this image.
    void overlay(const Image& other);

private:
    std::int32_t w;
    std::int32_t h;
    std::vector<std::uint8_t> texels;
};

// A ramp is a few palette colours of one material, darkest first.
using Ramp = std::span<const std::uint8_t>;

// The ramp colour for value 0 (darkest) to 1 (lightest), clamped.
std::uint8_t rampShade(Ramp ramp, float value);
// As rampShade, with a 4x4 ordered dither between neighbouring ramp colours, so that
// gradients stay smooth with few colours; amount 1 dithers across a whole ramp step,
// less keeps more texels at one colour.
std::uint8_t rampShadeDithered(Ramp ramp, float value, std::int32_t x, std::int32_t y, float amount = 1.0f);

float clamp01(float value);
float smoothStep(float edge0, float edge1, float value);

} // namespace failsafe::mkdata
