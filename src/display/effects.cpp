#include "display/display.h"
#include "world/vector_math.h"

#include <algorithm>

namespace failsafe {

namespace {

using Palette = std::array<PaletteEntry, kPaletteSize>;

// The PDA palette holds its grey levels below their dimmed copy.
constexpr std::int32_t kPdaGreyEntries = kPdaDimmedOffset;
constexpr std::int32_t kPdaDimmedFirst = kPdaDimmedOffset;
// (r + g + b) / 7 of any colour lies in 0 to 109.
constexpr std::int32_t kMaxGreyLevels = 110;
// The PDA's greys lean toward green by this much.
constexpr std::int32_t kGreenTint = 50;

struct PdaColourRgb {
    PdaColour index;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

constexpr std::array<PdaColourRgb, 5> kPdaColours{{
    {Border, 130, 140, 190},
    {Highlight, 255, 255, 0},
    {Text, 255, 255, 255},
    {MapFloor, 55, 68, 74},
    {MapWall, 98, 119, 129},
}};

std::int32_t greyLevel(const std::uint8_t* rgb) {
    return (rgb[0] + rgb[1] + rgb[2]) / 7;
}

PaletteEntry tintedGrey(std::int32_t level) {
    return PaletteEntry{static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(level + kGreenTint),
                        static_cast<std::uint8_t>(level), 0};
}

PaletteEntry dimmed(const PaletteEntry& entry) {
    return PaletteEntry{static_cast<std::uint8_t>(2 * entry.red / 3),
                        static_cast<std::uint8_t>(2 * entry.green / 3),
                        static_cast<std::uint8_t>(2 * entry.blue / 3), 0};
}

// The distinct grey levels of a palette in the order they first occur, and for each
// entry the position of its level in that list.
struct GreyLevels {
    std::array<std::int32_t, kMaxGreyLevels> levels{};
    std::int32_t count = 0;
    std::array<std::uint8_t, kPaletteSize> entryLevel{};
};

GreyLevels collectGreyLevels(const std::array<std::uint8_t, kPaletteSize * 3>& paletteRgb) {
    GreyLevels grey;
    for (std::int32_t i = 0; i < kPaletteSize; ++i) {
        const std::int32_t level = greyLevel(&paletteRgb[i * 3]);
        const auto end = grey.levels.begin() + grey.count;
        const auto found = std::find(grey.levels.begin(), end, level);
        if (found == end) {
            grey.levels[grey.count] = level;
            ++grey.count;
        }
        grey.entryLevel[i] = static_cast<std::uint8_t>(found - grey.levels.begin());
    }
    return grey;
}

Palette buildPdaPalette(const GreyLevels& grey) {
    Palette entries{};
    for (std::int32_t k = 0; k < grey.count; ++k) {
        entries[k] = tintedGrey(grey.levels[k]);
    }
    // A palette with more than 100 levels loses the extra ones to the dimmed copy.
    for (std::int32_t k = 0; k < kPdaGreyEntries; ++k) {
        entries[kPdaDimmedFirst + k] = dimmed(entries[k]);
    }
    for (const PdaColourRgb& colour : kPdaColours) {
        entries[colour.index] = PaletteEntry{colour.red, colour.green, colour.blue, 0};
    }
    return entries;
}

} // namespace

void Display::captureScene(Platform& screen) {
    sceneCopy = frameBuffer;
    // Both buffers of the chain get the scene, so whichever a later flip shows, it
    // is the scene.
    present(screen);
    flip(screen);
    present(screen);
}

void Display::blendToPdaPalette(Platform& screen, std::int32_t level) {
    Palette entries{};
    for (std::int32_t i = 0; i < kPaletteSize; ++i) {
        const std::uint8_t* rgb = &paletteRgb[i * 3];
        const std::int32_t grey = greyLevel(rgb);
        const std::int32_t keep = 255 - level;
        // The weights add up to 255 and the sum is divided by 256, so level 0 is a
        // shade darker than the game palette: the fade's first step already dims.
        entries[i] =
            PaletteEntry{static_cast<std::uint8_t>((rgb[0] * keep + grey * level) / 256),
                         static_cast<std::uint8_t>((rgb[1] * keep + (grey + kGreenTint) * level) / 256),
                         static_cast<std::uint8_t>((rgb[2] * keep + grey * level) / 256), 0};
    }
    frameBuffer = sceneCopy;
    present(screen);
    screen.setPalette(entries.data());
    flip(screen);
}

void Display::enterPdaPalette(Platform& screen) {
    const GreyLevels grey = collectGreyLevels(paletteRgb);
    for (std::size_t p = 0; p < pdaBackdrop.size(); ++p) {
        pdaBackdrop[p] = grey.entryLevel[sceneCopy[p]];
    }
    frameBuffer = pdaBackdrop;
    present(screen);
    const Palette entries = buildPdaPalette(grey);
    screen.setPalette(entries.data());
    flip(screen);
}

void Display::restorePalette(Platform& screen) const {
    // The fade back has left the scene in both buffers, so nothing is presented.
    flip(screen);
    setGamePalette(screen);
}

void Display::setBrightness(Platform& screen, float factor) const {
    Palette entries{};
    for (std::int32_t i = 0; i < kPaletteSize; ++i) {
        const std::uint8_t* rgb = &paletteRgb[i * 3];
        // Red stays, so the view turns red before it goes dark.
        entries[i] = PaletteEntry{rgb[0], static_cast<std::uint8_t>(truncToInt(rgb[1] * factor) & 0xFF),
                                  static_cast<std::uint8_t>(truncToInt(rgb[2] * factor) & 0xFF), 0};
    }
    screen.setPalette(entries.data());
}

} // namespace failsafe
