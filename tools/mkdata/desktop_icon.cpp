/*
 * Draws the desktop icon at several sizes from the same creature picture the game uses. The
 * creature is turned from palette indices into RGB on a plain background, resampled to the wanted
 * size, and framed last. Colours come from the game palette, so a change to the palette file shows
 * in the icons too.
 */
#include "mkdata/asset_sources.h"
#include "mkdata/mkdata.h"
#include "mkdata/palette_slots.h"
#include "png/png_writer.h"

#include <algorithm>
#include <cstring>

namespace failsafe::mkdata {

namespace {

// These are palette slots, not colours; they become RGB only through the palette passed in.
constexpr std::uint8_t kIconBackground = Grey6;
constexpr std::uint8_t kIconFrame = Yellow;

// Returns a reference into the list, which must hold a Monster2 entry: the search result is used
// without a test for the end.
const Image& creatureImage(const std::vector<PaintedTexture>& textures) {
    const auto creature = std::find_if(textures.begin(), textures.end(),
                                       [](const PaintedTexture& texture) { return texture.id == Monster2; });
    return creature->image;
}

// The creature on its panel, each texel through the game palette.
std::vector<std::uint8_t> panelRgb(const Image& creature, const std::array<std::uint8_t, 256 * 3>& palette) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(creature.width() * creature.height() * 3));
    for (std::int32_t y = 0; y < creature.height(); ++y) {
        for (std::int32_t x = 0; x < creature.width(); ++x) {
            const std::uint8_t texel = creature.at(x, y);
            // The swap comes before the palette lookup, so transparent texels show the panel and
            // not the colour of entry 0.
            const std::uint8_t index = texel == Transparent ? kIconBackground : texel;
            std::memcpy(&rgb[static_cast<std::size_t>((y * creature.width() + x) * 3)],
                        &palette[static_cast<std::size_t>(index) * 3], 3);
        }
    }
    return rgb;
}

// The length shared by source texel s (of sourceSize) and target pixel t (of
// targetSize), both measured in units of 1 / (sourceSize * targetSize) of the side.
std::int32_t overlap(std::int32_t s, std::int32_t sourceSize, std::int32_t t, std::int32_t targetSize) {
    // With 64 texels and 48 pixels, texel 1 spans 48 to 96 and pixel 0 spans 0 to 64, so they
    // share 16. Texel 0 shares 48 with that pixel, and the two add up to 64, the source size.
    const std::int32_t lo = std::max(s * targetSize, t * sourceSize);
    const std::int32_t hi = std::min((s + 1) * targetSize, (t + 1) * sourceSize);
    // Spans that do not meet give a negative difference, which counts as 0.
    return std::max(0, hi - lo);
}

// Area-weighted resampling of a square RGB image: whole-factor enlargements repeat
// each texel exactly, reductions average the texels each pixel covers, in integers,
// so every machine writes the same bytes.
std::vector<std::uint8_t> resampleSquare(const std::vector<std::uint8_t>& source, std::int32_t sourceSize,
                                         std::int32_t targetSize) {
    std::vector<std::uint8_t> target(static_cast<std::size_t>(targetSize * targetSize * 3));
    // The weights of one pixel add up to sourceSize along each axis, hence to this area. For 64
    // texels that is 4096, and the largest sum, 255 * 4096, fits easily in 32 bits.
    const std::int32_t area = sourceSize * sourceSize;
    for (std::int32_t ty = 0; ty < targetSize; ++ty) {
        for (std::int32_t tx = 0; tx < targetSize; ++tx) {
            std::int32_t sum[3] = {0, 0, 0};
            // Starts at the first texel that touches the pixel. Texels run in order, so the first
            // one without overlap ends the search.
            for (std::int32_t sy = ty * sourceSize / targetSize; sy < sourceSize; ++sy) {
                const std::int32_t wy = overlap(sy, sourceSize, ty, targetSize);
                if (wy == 0) {
                    break;
                }
                for (std::int32_t sx = tx * sourceSize / targetSize; sx < sourceSize; ++sx) {
                    const std::int32_t wx = overlap(sx, sourceSize, tx, targetSize);
                    if (wx == 0) {
                        break;
                    }
                    for (std::int32_t c = 0; c < 3; ++c) {
                        sum[c] += wx * wy * source[static_cast<std::size_t>((sy * sourceSize + sx) * 3 + c)];
                    }
                }
            }
            for (std::int32_t c = 0; c < 3; ++c) {
                // Adding half the area rounds to the nearest value instead of down.
                target[static_cast<std::size_t>((ty * targetSize + tx) * 3 + c)] =
                    static_cast<std::uint8_t>((sum[c] + area / 2) / area);
            }
        }
    }
    return target;
}

void drawFrame(std::vector<std::uint8_t>& rgb, std::int32_t size, const std::uint8_t* colour) {
    // Gives 1 pixel at sizes 32 and 48, 2 at 64, 4 at 128 and 8 at 256.
    const std::int32_t thickness = std::max(1, size / 32);
    for (std::int32_t y = 0; y < size; ++y) {
        for (std::int32_t x = 0; x < size; ++x) {
            // The minimum is the distance to the nearest edge, 0 on the outermost ring.
            if (std::min({x, y, size - 1 - x, size - 1 - y}) < thickness) {
                std::memcpy(&rgb[static_cast<std::size_t>((y * size + x) * 3)], colour, 3);
            }
        }
    }
}

} // namespace

std::string iconFileName(std::int32_t size) {
    return "failsafe-" + std::to_string(size) + ".png";
}

std::vector<std::uint8_t> paintIcon(const std::array<std::uint8_t, 256 * 3>& palette, std::int32_t size) {
    // The textures must outlive the creature's image, which lives among them.
    const std::vector<PaintedTexture> textures = paintTextures();
    const Image& creature = creatureImage(textures);
    // Resampling needs RGB, since averaging palette indices would give unrelated colours. The
    // creature must be square, as its width stands for both sides. The frame is drawn afterwards
    // so that it stays sharp at every size.
    std::vector<std::uint8_t> rgb = resampleSquare(panelRgb(creature, palette), creature.width(), size);
    drawFrame(rgb, size, &palette[static_cast<std::size_t>(kIconFrame) * 3]);
    return rgb;
}

bool writeIcons(const std::filesystem::path& assets, const std::filesystem::path& folder) {
    std::array<std::uint8_t, kBaseColourCount * 3> baseRgb{};
    if (!readPalette(assets / "palette.pal", baseRgb) || !makeFolder(folder)) {
        return false;
    }
    const std::array<std::uint8_t, 256 * 3> palette = gamePalette(baseRgb);
    for (const std::int32_t size : kIconSizes) {
        const std::vector<std::uint8_t> rgb = paintIcon(palette, size);
        // The first size that cannot be written ends the run.
        if (!writePngRgb((folder / iconFileName(size)).string(), rgb.data(), size, size)) {
            return false;
        }
    }
    return true;
}

} // namespace failsafe::mkdata
