#include "mkdata/painters.h"
#include "mkdata/palette_slots.h"

namespace failsafe::mkdata {

namespace {

constexpr std::int32_t kSize = 64;

constexpr std::uint8_t kConcreteRamp[] = {Grey4, ConcreteDark, Concrete, ConcreteLight};
constexpr std::uint8_t kPaintRamp[] = {SteelDark, Steel, SteelLight};
constexpr std::uint8_t kSteelRamp[] = {Grey5, SteelDark, Steel, SteelLight, Grey1};
constexpr std::uint8_t kGreyRamp[] = {Grey6, Grey5, Grey4, Grey3, Grey2, Grey1};
constexpr std::uint8_t kTileRamp[] = {Grey4, Grey3, Grey2, Grey1};
constexpr std::uint8_t kTileDarkRamp[] = {Grey5, SteelDark, Steel, SteelLight};
constexpr std::uint8_t kCeilingRamp[] = {Grey3, Grey2, Grey1};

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
    image.setWrapped(x + 1, y, Steel);
    image.setWrapped(x, y + 1, Steel);
    image.setWrapped(x + 1, y + 1, Grey6);
}

// Diagonal warning stripes in the rectangle, `width` texels per stripe, repeating
// every 2 * width texels along x so that they meet across a 64-texel seam.
void hazardStripes(Image& image, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                   std::int32_t width, std::uint8_t colour, std::uint8_t gap) {
    for (std::int32_t y = y0; y < y1; ++y) {
        for (std::int32_t x = x0; x < x1; ++x) {
            const std::int32_t diagonal = (x + y) % (2 * width);
            image.set(x, y, diagonal < width ? colour : gap);
        }
    }
}

// Sprinkles `count` single texels of `colour` at random places.
void speckle(Image& image, Rng& rng, std::int32_t count, std::uint8_t colour) {
    for (std::int32_t i = 0; i < count; ++i) {
        image.set(rng.range(0, image.width() - 1), rng.range(0, image.height() - 1), colour);
    }
}

// Grainy surface: a ramp colour per texel from a base value, noise and dither.
void grain(Image& image, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, Ramp ramp,
           float base, float strength, const FractalNoise& noise) {
    for (std::int32_t y = y0; y < y1; ++y) {
        for (std::int32_t x = x0; x < x1; ++x) {
            const float value =
                base + (noise.at(static_cast<float>(x), static_cast<float>(y)) - 0.5f) * strength;
            image.set(x, y, rampShadeDithered(ramp, value, x, y));
        }
    }
}

// The door's marking colours: the band across its middle and its warning stripes.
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

// A padlock, closed or open, 10 wide and 11 high, with its top-left at (x, y).
void padlock(Image& image, std::int32_t x, std::int32_t y, bool open, std::uint8_t ink) {
    const std::int32_t shackleX = open ? x + 4 : x + 2;
    image.fillRect(shackleX, y, shackleX + 6, y + 1, ink);
    image.fillRect(shackleX, y, shackleX + 1, y + 5, ink);
    image.fillRect(shackleX + 5, y, shackleX + 6, open ? y + 3 : y + 5, ink);
    image.fillRect(x, y + 5, x + 10, y + 11, ink);
}

} // namespace

Image paintConcreteWall() {
    Image image(kSize, kSize);
    const FractalNoise noise(0xC0C0u, 8, 3, kSize, kSize);
    Rng rng(0x5EEDu);
    // Running bond of cast blocks, 32 x 16, every other course shifted by half a block.
    constexpr std::int32_t kBlockWidth = 32;
    constexpr std::int32_t kCourse = 16;
    float tone[4][2];
    for (auto& course : tone) {
        for (float& block : course) {
            block = (rng.unit() - 0.5f) * 0.16f;
        }
    }
    for (std::int32_t y = 0; y < kSize; ++y) {
        const std::int32_t course = y / kCourse;
        const std::int32_t shift = (course % 2) * (kBlockWidth / 2);
        for (std::int32_t x = 0; x < kSize; ++x) {
            const std::int32_t bx = (x + shift) % kSize;
            const std::int32_t lx = bx % kBlockWidth;
            const std::int32_t ly = y % kCourse;
            float value = 0.52f + tone[course][bx / kBlockWidth] +
                          (noise.at(static_cast<float>(x), static_cast<float>(y)) - 0.5f) * 0.7f;
            if (ly == 0 || lx == 0) {
                value += 0.28f;
            } else if (ly == kCourse - 2 || lx == kBlockWidth - 2) {
                value -= 0.22f;
            }
            image.set(x, y, rampShadeDithered(kConcreteRamp, value, x, y));
            if (ly == kCourse - 1 || lx == kBlockWidth - 1) {
                image.set(x, y, Grey5);
            }
        }
    }
    for (std::int32_t i = 0; i < 70; ++i) {
        const std::int32_t x = rng.range(0, kSize - 1);
        const std::int32_t y = rng.range(0, kSize - 1);
        if (image.at(x, y) != Grey5) {
            image.set(x, y, rng.chance(0.7f) ? ConcreteDark : Grey4);
        }
    }
    // A painted safety line along the wall at waist height, the blocks below it painted.
    for (std::int32_t y = 40; y < kSize; ++y) {
        for (std::int32_t x = 0; x < kSize; ++x) {
            const std::uint8_t texel = image.at(x, y);
            if (y < 44) {
                image.set(x, y, y == 40 ? BlueBright : (y == 43 ? BlueDark : Blue));
            } else if (texel == Grey5) {
                image.set(x, y, Grey6);
            } else {
                image.set(x, y,
                          texel == ConcreteLight ? SteelLight : (texel == Concrete ? Steel : SteelDark));
            }
        }
    }
    return image;
}

Image paintMetalWall() {
    Image image(kSize, kSize);
    const FractalNoise noise(0x3E7Au, 4, 3, kSize, kSize);
    grain(image, 0, 0, kSize, kSize, kSteelRamp, 0.5f, 0.45f, noise);
    // Two panels side by side, each split into a tall upper plate and a kick plate.
    for (std::int32_t panel = 0; panel < 2; ++panel) {
        const std::int32_t x0 = panel * 32;
        bevel(image, x0, 0, x0 + 32, 44, Grey1, SteelDark);
        bevel(image, x0, 44, x0 + 32, kSize, Grey1, SteelDark);
        image.fillRect(x0 + 31, 0, x0 + 32, kSize, Grey6);
        image.fillRect(x0, 43, x0 + 32, 44, Grey6);
        for (std::int32_t y = 3; y < 42; y += 9) {
            rivet(image, x0 + 2, y);
            rivet(image, x0 + 28, y);
        }
        rivet(image, x0 + 2, 47);
        rivet(image, x0 + 28, 47);
        rivet(image, x0 + 2, 59);
        rivet(image, x0 + 28, 59);
        // Louvred vent on the kick plate.
        for (std::int32_t y = 49; y < 59; y += 3) {
            image.fillRect(x0 + 8, y, x0 + 24, y + 1, Grey6);
            image.fillRect(x0 + 8, y + 1, x0 + 24, y + 2, SteelLight);
        }
    }
    // Conduit running along the wall.
    for (std::int32_t x = 0; x < kSize; ++x) {
        image.set(x, 12, Grey2);
        image.set(x, 13, Grey3);
        image.set(x, 14, Grey4);
        image.set(x, 15, Grey5);
        image.set(x, 16, Grey6);
    }
    for (std::int32_t x = 14; x < kSize; x += 32) {
        image.fillRect(x, 11, x + 3, 18, SteelDark);
        image.fillRect(x, 11, x + 1, 18, SteelLight);
    }
    return image;
}

Image paintFloorTiles() {
    Image image(kSize, kSize);
    const FractalNoise noise(0xF100u, 4, 3, kSize, kSize);
    Rng rng(0xF1A7u);
    // Four 32 x 32 tiles in a checker of two vinyl tones, flecked like terrazzo.
    for (std::int32_t tile = 0; tile < 4; ++tile) {
        const std::int32_t x0 = (tile % 2) * 32;
        const std::int32_t y0 = (tile / 2) * 32;
        const bool dark = (tile % 2) != (tile / 2);
        grain(image, x0, y0, x0 + 32, y0 + 32, dark ? Ramp(kTileDarkRamp) : Ramp(kTileRamp), 0.5f, 0.5f,
              noise);
        for (std::int32_t i = 0; i < 40; ++i) {
            image.set(x0 + rng.range(1, 30), y0 + rng.range(1, 30),
                      rng.chance(0.5f) ? Grey5 : (dark ? SteelLight : White));
        }
        bevel(image, x0, y0, x0 + 32, y0 + 32, dark ? SteelLight : Grey1, Grey5);
        image.fillRect(x0 + 31, y0, x0 + 32, y0 + 32, Grey6);
        image.fillRect(x0, y0 + 31, x0 + 32, y0 + 32, Grey6);
    }
    return image;
}

Image paintCeilingPanels() {
    Image image(kSize, kSize);
    const FractalNoise noise(0xCE11u, 8, 2, kSize, kSize);
    Rng rng(0xACEDu);
    grain(image, 0, 0, kSize, kSize, kCeilingRamp, 0.55f, 0.4f, noise);
    speckle(image, rng, 160, Grey3);
    // The grid of T-bars the panels rest in, along the square's edges and across its middle.
    image.fillRect(0, 0, kSize, 1, SteelDark);
    image.fillRect(0, kSize - 1, kSize, kSize, SteelDark);
    image.fillRect(0, 0, 1, kSize, SteelDark);
    image.fillRect(kSize - 1, 0, kSize, kSize, SteelDark);
    image.fillRect(0, 1, kSize, 2, Grey4);
    image.fillRect(1, 0, 2, kSize, Grey4);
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
    const FractalNoise noise(0xD00Du, 4, 3, kSize, kSize);
    grain(image, 0, 0, kSize, kSize, kPaintRamp, 0.55f, 0.45f, noise);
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
    // Marking band with its pictogram: a plain number plate, or a padlock.
    image.fillRect(4, 26, kSize - 4, 38, colours.band);
    image.fillRect(4, 26, kSize - 4, 27, colours.bandLight);
    image.fillRect(4, 37, kSize - 4, 38, colours.bandDark);
    if (marking == DoorMarking::Plain) {
        image.fillRect(26, 28, 38, 36, Grey5);
        image.fillRect(27, 29, 37, 35, Grey2);
        image.fillRect(29, 31, 35, 33, Grey5);
    } else {
        image.fillRect(25, 27, 39, 37, colours.bandDark);
        padlock(image, 27, 27, marking == DoorMarking::Unlocked, White);
        image.set(32, 34, colours.bandDark);
        image.set(32, 35, colours.bandDark);
    }
    // Kick plate: warning stripes between two rails, then the rubber seal.
    image.fillRect(4, 44, kSize - 4, 46, Grey6);
    hazardStripes(image, 4, 46, kSize - 4, 58, 6, colours.stripe, Grey7);
    image.fillRect(4, 58, kSize - 4, 60, Grey6);
    image.fillRect(4, 60, kSize - 4, 62, Grey5);
    image.fillRect(0, 62, kSize, kSize, Grey7);
    // Indicator lamps on the jambs, at the height where an opening door still shows them.
    for (const std::int32_t x : {0, kSize - 4}) {
        image.fillRect(x, 48, x + 4, 54, Grey7);
        image.fillRect(x + 1, 49, x + 3, 53, colours.lamp);
    }
    return image;
}

Image paintSwitch(bool on) {
    Image image = paintMetalWall();
    // The housing, framed with warning stripes.
    hazardStripes(image, 12, 6, 52, 58, 4, Yellow, Grey7);
    image.fillRect(16, 10, 48, 54, Grey6);
    bevel(image, 16, 10, 48, 54, Grey4, Grey7);
    // Status lamp across the top: red while off, green once thrown.
    image.fillRect(19, 13, 45, 22, Grey7);
    image.fillRect(20, 14, 44, 21, on ? GreenBright : RedBright);
    image.fillRect(21, 15, 43, 16, White);
    image.fillRect(20, 20, 44, 21, on ? Green : Red);
    if (on) {
        image.fillRect(20, 14, 44, 21, GreenBright);
        image.fillRect(21, 15, 43, 16, White);
        image.fillRect(20, 20, 44, 21, Green);
    }
    // The lever slot and its handle, down while off and up once thrown.
    image.fillRect(29, 25, 35, 51, Grey7);
    image.fillRect(30, 26, 34, 50, Grey5);
    const std::int32_t knobTop = on ? 25 : 42;
    image.fillRect(26, 37, 38, 39, Grey3);
    image.drawLine(32, 38, 32, knobTop + 4, Grey2);
    image.drawLine(31, 38, 31, knobTop + 4, Grey3);
    image.fillRect(24, knobTop, 40, knobTop + 8, on ? Green : Red);
    image.fillRect(24, knobTop, 40, knobTop + 1, on ? GreenBright : RedBright);
    image.fillRect(24, knobTop + 7, 40, knobTop + 8, on ? GreenDark : RedDark);
    image.fillRect(26, knobTop + 2, 38, knobTop + 3, on ? GreenBright : RedBright);
    return image;
}

} // namespace failsafe::mkdata
