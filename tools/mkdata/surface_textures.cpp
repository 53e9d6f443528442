#include "mkdata/painters.h"
#include "mkdata/palette_slots.h"

namespace failsafe::mkdata {

namespace {

constexpr std::int32_t kSize = 64;

constexpr std::uint8_t kConcreteRamp[] = {Grey4, ConcreteDark, Concrete, ConcreteLight};
constexpr std::uint8_t kPaintedBlockRamp[] = {Grey5, SteelDark, Steel, SteelLight};
constexpr std::uint8_t kBrushedRamp[] = {SteelDark, Steel, SteelLight};
constexpr std::uint8_t kDoorRamp[] = {SteelDark, Steel, SteelLight, Grey1};
constexpr std::uint8_t kLightTileRamp[] = {Grey3, Grey2, Grey1};
constexpr std::uint8_t kDarkTileRamp[] = {SteelDark, Grey4, Steel};
constexpr std::uint8_t kCeilingRamp[] = {Grey3, Grey2, Grey1};

// A worn surface: a ramp colour per texel from a base value and smooth noise, with some
// ordered dither to soften the borders between colours. Little dither keeps surfaces
// calm in the distance, where single texels shimmer.
struct Grain {
    Ramp ramp;
    float base;
    float strength;
    float dither;
};

void grain(Image& image, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
           const Grain& look, const FractalNoise& noise) {
    for (std::int32_t y = y0; y < y1; ++y) {
        for (std::int32_t x = x0; x < x1; ++x) {
            const float wobble = noise.at(static_cast<float>(x), static_cast<float>(y)) - 0.5f;
            image.set(x, y,
                      rampShadeDithered(look.ramp, look.base + wobble * look.strength, x, y, look.dither));
        }
    }
}

// A raised edge: light along the top and left, shadow along the bottom and right.
void bevel(Image& image, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
           std::uint8_t light, std::uint8_t dark) {
    image.fillRect(x0, y0, x1, y0 + 1, light);
    image.fillRect(x0, y0, x0 + 1, y1, light);
    image.fillRect(x0, y1 - 1, x1, y1, dark);
    image.fillRect(x1 - 1, y0, x1, y1, dark);
}

// A domed rivet head, 2 x 2, lit from the top left.
void rivet(Image& image, std::int32_t x, std::int32_t y) {
    image.setWrapped(x, y, Grey1);
    image.setWrapped(x + 1, y, SteelLight);
    image.setWrapped(x, y + 1, Steel);
    image.setWrapped(x + 1, y + 1, Grey6);
}

// Diagonal warning stripes, `width` texels each; the pattern repeats every
// 2 * width texels, so stripes meet across a 64-texel seam.
void hazardStripes(Image& image, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                   std::int32_t width, std::uint8_t colour, std::uint8_t gap) {
    for (std::int32_t y = y0; y < y1; ++y) {
        for (std::int32_t x = x0; x < x1; ++x) {
            image.set(x, y, (x + y) % (2 * width) < width ? colour : gap);
        }
    }
}

// The marking colours of a door: the band across its middle, its warning stripes and
// its jamb lamps.
struct DoorColours {
    std::uint8_t band;
    std::uint8_t bandLight;
    std::uint8_t bandDark;
    std::uint8_t stripe;
    std::uint8_t lamp;
};

DoorColours doorColours(DoorMarking marking) {
    switch (marking) {
    case DoorMarking::Locked:
        return {Red, RedBright, RedDark, Red, RedBright};
    case DoorMarking::Unlocked:
        return {Green, GreenBright, GreenDark, Green, GreenBright};
    case DoorMarking::Plain:
        break;
    }
    return {SteelLight, Grey1, Steel, Yellow, Orange};
}

// A padlock, 10 wide and 11 high, top-left at (x, y); open, its shackle swings aside.
void padlock(Image& image, std::int32_t x, std::int32_t y, bool open, std::uint8_t ink,
             std::uint8_t keyhole) {
    const std::int32_t shackle = open ? x + 5 : x + 2;
    image.fillRect(shackle, y, shackle + 6, y + 1, ink);
    image.fillRect(shackle, y, shackle + 1, y + (open ? 3 : 5), ink);
    image.fillRect(shackle + 5, y, shackle + 6, y + 5, ink);
    image.fillRect(x, y + 5, x + 10, y + 11, ink);
    image.fillRect(x + 4, y + 7, x + 6, y + 10, keyhole);
}

} // namespace

Image paintConcreteWall() {
    Image image(kSize, kSize);
    const FractalNoise noise(0xC0C0u, 8, 8, 2, kSize, kSize);
    Rng rng(0x5EEDu);
    // Running bond of cast blocks, 32 x 16, every other course shifted by half a block.
    constexpr std::int32_t kBlockWidth = 32;
    constexpr std::int32_t kCourse = 16;
    constexpr std::int32_t kPaintedFrom = 44;
    float tone[4][2];
    for (auto& course : tone) {
        for (float& block : course) {
            block = (rng.unit() - 0.5f) * 0.2f;
        }
    }
    for (std::int32_t y = 0; y < kSize; ++y) {
        const std::int32_t course = y / kCourse;
        const std::int32_t shift = (course % 2) * (kBlockWidth / 2);
        for (std::int32_t x = 0; x < kSize; ++x) {
            const std::int32_t bx = (x + shift) % kSize;
            const std::int32_t lx = bx % kBlockWidth;
            const std::int32_t ly = y % kCourse;
            if (ly == kCourse - 1 || lx == kBlockWidth - 1) {
                image.set(x, y, y >= kPaintedFrom ? Grey6 : Grey5);
                continue;
            }
            float value = 0.55f + tone[course][bx / kBlockWidth] +
                          (noise.at(static_cast<float>(x), static_cast<float>(y)) - 0.5f) * 0.42f;
            if (ly == 0 || lx == 0) {
                value += 0.3f;
            } else if (ly == kCourse - 2 || lx == kBlockWidth - 2) {
                value -= 0.3f;
            }
            // The lower blocks are painted, the way corridors are kept clean at kick height.
            const Ramp ramp = y >= kPaintedFrom ? Ramp(kPaintedBlockRamp) : Ramp(kConcreteRamp);
            image.set(x, y, rampShadeDithered(ramp, value, x, y, 0.5f));
        }
    }
    // Pits and chips in the raw concrete.
    for (std::int32_t i = 0; i < 36; ++i) {
        const std::int32_t x = rng.range(0, kSize - 1);
        const std::int32_t y = rng.range(0, kPaintedFrom - 5);
        if (image.at(x, y) != Grey5) {
            image.set(x, y, Grey4);
            image.set(x + 1, y, ConcreteLight);
        }
    }
    // A painted safety line at waist height.
    image.fillRect(0, 38, kSize, 39, BlueBright);
    image.fillRect(0, 39, kSize, 42, Blue);
    image.fillRect(0, 42, kSize, 43, BlueDark);
    return image;
}

Image paintMetalWall() {
    Image image(kSize, kSize);
    // Brushed steel: long streaks along x, hardly any across.
    const FractalNoise streaks(0x3E7Au, 2, 16, 2, kSize, kSize);
    grain(image, 0, 0, kSize, kSize, Grain{kBrushedRamp, 0.52f, 0.6f, 0.4f}, streaks);
    // Two panels side by side, each a tall plate over a kick plate.
    for (std::int32_t panel = 0; panel < 2; ++panel) {
        const std::int32_t x0 = panel * 32;
        bevel(image, x0, 0, x0 + 32, 44, Grey1, SteelDark);
        bevel(image, x0, 44, x0 + 32, kSize, Grey1, SteelDark);
        image.fillRect(x0 + 31, 0, x0 + 32, kSize, Grey6);
        image.fillRect(x0, 43, x0 + 32, 44, Grey6);
        image.fillRect(x0, kSize - 1, x0 + 32, kSize, Grey6);
        for (std::int32_t y = 3; y < 42; y += 9) {
            rivet(image, x0 + 2, y);
            rivet(image, x0 + 28, y);
        }
        rivet(image, x0 + 2, 47);
        rivet(image, x0 + 28, 47);
        rivet(image, x0 + 2, 59);
        rivet(image, x0 + 28, 59);
        // Louvred vent on the kick plate.
        image.fillRect(x0 + 7, 48, x0 + 25, 60, Grey5);
        for (std::int32_t y = 49; y < 59; y += 3) {
            image.fillRect(x0 + 8, y, x0 + 24, y + 1, Grey7);
            image.fillRect(x0 + 8, y + 1, x0 + 24, y + 2, Steel);
        }
    }
    // A conduit running along the wall, clamped to each panel.
    const std::uint8_t pipe[] = {Grey1, Grey2, Grey3, Grey4, Grey5, Grey6};
    for (std::int32_t i = 0; i < 6; ++i) {
        image.fillRect(0, 11 + i, kSize, 12 + i, pipe[i]);
    }
    for (std::int32_t x = 14; x < kSize; x += 32) {
        image.fillRect(x, 10, x + 3, 18, SteelDark);
        image.fillRect(x, 10, x + 1, 18, SteelLight);
    }
    return image;
}

Image paintFloorTiles() {
    Image image(kSize, kSize);
    const FractalNoise noise(0xF100u, 4, 4, 2, kSize, kSize);
    Rng rng(0xF1A7u);
    // Four 32 x 32 vinyl tiles in a checker of two tones, lightly flecked.
    for (std::int32_t tile = 0; tile < 4; ++tile) {
        const std::int32_t x0 = (tile % 2) * 32;
        const std::int32_t y0 = (tile / 2) * 32;
        const bool dark = (tile % 2) != (tile / 2);
        const Grain look{dark ? Ramp(kDarkTileRamp) : Ramp(kLightTileRamp), 0.5f, 0.5f, 0.6f};
        grain(image, x0, y0, x0 + 32, y0 + 32, look, noise);
        for (std::int32_t i = 0; i < 14; ++i) {
            image.set(x0 + rng.range(2, 29), y0 + rng.range(2, 29), dark ? SteelLight : Grey4);
        }
        bevel(image, x0, y0, x0 + 32, y0 + 32, dark ? Steel : White, dark ? Grey5 : Grey3);
        image.fillRect(x0 + 31, y0, x0 + 32, y0 + 32, Grey6);
        image.fillRect(x0, y0 + 31, x0 + 32, y0 + 32, Grey6);
    }
    return image;
}

Image paintCeilingPanels() {
    Image image(kSize, kSize);
    const FractalNoise noise(0xCE11u, 8, 8, 2, kSize, kSize);
    Rng rng(0xACEDu);
    grain(image, 0, 0, kSize, kSize, Grain{kCeilingRamp, 0.6f, 0.4f, 0.5f}, noise);
    // Acoustic tiles are pitted.
    for (std::int32_t i = 0; i < 90; ++i) {
        image.set(rng.range(0, kSize - 1), rng.range(0, kSize - 1), Grey3);
    }
    // The grid of T-bars the panels rest in, along the square's edges and across its middle.
    image.fillRect(0, 0, kSize, 1, SteelDark);
    image.fillRect(0, kSize - 1, kSize, kSize, SteelDark);
    image.fillRect(0, 0, 1, kSize, SteelDark);
    image.fillRect(kSize - 1, 0, kSize, kSize, SteelDark);
    image.fillRect(1, 1, kSize - 1, 2, Grey4);
    image.fillRect(1, 1, 2, kSize - 1, Grey4);
    image.fillRect(31, 0, 33, kSize, SteelDark);
    // One light panel in the middle of every square.
    image.fillRect(14, 18, 50, 46, Grey4);
    image.fillRect(15, 19, 49, 45, Grey1);
    image.fillRect(16, 20, 48, 44, White);
    for (std::int32_t x = 20; x < 48; x += 4) {
        image.fillRect(x, 20, x + 1, 44, LightYellow);
    }
    image.fillRect(16, 31, 48, 33, Grey1);
    return image;
}

Image paintDoor(DoorMarking marking) {
    const DoorColours colours = doorColours(marking);
    Image image(kSize, kSize);
    const FractalNoise streaks(0xD00Du, 2, 16, 2, kSize, kSize);
    grain(image, 0, 0, kSize, kSize, Grain{kDoorRamp, 0.55f, 0.5f, 0.4f}, streaks);
    // Jamb rails on both edges and the header.
    image.fillRect(0, 0, 4, kSize, SteelDark);
    image.fillRect(kSize - 4, 0, kSize, kSize, SteelDark);
    image.fillRect(1, 0, 2, kSize, Steel);
    image.fillRect(kSize - 3, 0, kSize - 2, kSize, Grey5);
    image.fillRect(0, 0, kSize, 3, Grey5);
    bevel(image, 4, 3, kSize - 4, kSize, Grey1, SteelDark);
    // Vision slot.
    image.fillRect(20, 7, 44, 21, Grey6);
    image.fillRect(21, 8, 43, 20, BlueDark);
    for (std::int32_t i = 0; i < 8; ++i) {
        image.set(24 + i, 18 - i, Blue);
        image.set(25 + i, 18 - i, BlueBright);
        image.set(32 + i, 18 - i, Blue);
    }
    bevel(image, 20, 7, 44, 21, SteelDark, Grey1);
    // Marking band with its pictogram: a plain plate, or a padlock shut or open.
    image.fillRect(4, 26, kSize - 4, 38, colours.band);
    image.fillRect(4, 26, kSize - 4, 27, colours.bandLight);
    image.fillRect(4, 37, kSize - 4, 38, colours.bandDark);
    if (marking == DoorMarking::Plain) {
        image.fillRect(26, 28, 38, 36, Grey5);
        image.fillRect(27, 29, 37, 35, Grey2);
        image.fillRect(29, 31, 35, 33, Grey5);
    } else {
        image.fillRect(25, 27, 39, 37, colours.bandDark);
        padlock(image, 27, 26, marking == DoorMarking::Unlocked, White, colours.bandDark);
    }
    // Kick plate: warning stripes between two rails, then the rubber seal.
    image.fillRect(4, 44, kSize - 4, 46, Grey6);
    hazardStripes(image, 4, 46, kSize - 4, 58, 6, colours.stripe, Grey7);
    image.fillRect(4, 58, kSize - 4, 60, Grey6);
    image.fillRect(4, 60, kSize - 4, 62, Grey5);
    image.fillRect(0, 62, kSize, kSize, Grey7);
    // Lamps on the jambs, low enough to show while the door is still opening.
    for (const std::int32_t x : {0, kSize - 4}) {
        image.fillRect(x, 47, x + 4, 55, Grey7);
        image.fillRect(x + 1, 48, x + 3, 54, colours.lamp);
    }
    return image;
}

Image paintSwitch(bool on) {
    Image image = paintMetalWall();
    const std::uint8_t lit = on ? GreenBright : RedBright;
    const std::uint8_t mid = on ? Green : Red;
    const std::uint8_t dark = on ? GreenDark : RedDark;
    // The housing, framed with warning stripes.
    hazardStripes(image, 12, 6, 52, 58, 4, Yellow, Grey7);
    image.fillRect(16, 10, 48, 54, Grey6);
    bevel(image, 16, 10, 48, 54, Grey4, Grey7);
    // Status lamp across the top: red while off, green once thrown.
    image.fillRect(19, 13, 45, 22, Grey7);
    image.fillRect(20, 14, 44, 21, lit);
    image.fillRect(21, 15, 43, 16, White);
    image.fillRect(20, 20, 44, 21, mid);
    // The lever in its slot: down while off, up once thrown.
    image.fillRect(29, 25, 35, 51, Grey7);
    image.fillRect(30, 26, 34, 50, Grey5);
    const std::int32_t knobTop = on ? 25 : 42;
    image.fillRect(26, 37, 38, 39, Grey3);
    image.fillRect(31, on ? knobTop + 4 : 38, 33, on ? 38 : knobTop + 4, Grey2);
    image.fillRect(24, knobTop, 40, knobTop + 8, mid);
    image.fillRect(24, knobTop, 40, knobTop + 1, lit);
    image.fillRect(24, knobTop + 7, 40, knobTop + 8, dark);
    image.fillRect(26, knobTop + 2, 38, knobTop + 3, lit);
    return image;
}

} // namespace failsafe::mkdata
