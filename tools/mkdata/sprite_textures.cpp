#include "mkdata/painters.h"
#include "mkdata/palette_slots.h"

#include <cmath>
#include <vector>

namespace failsafe::mkdata {

namespace {

constexpr std::int32_t kSize = 64;

constexpr std::uint8_t kSkinRamp[] = {RedDark, FleshDark, Flesh, FleshLight};
constexpr std::uint8_t kGloveRamp[] = {Grey7, BrownDark, Brown, Tan};
constexpr std::uint8_t kGunRamp[] = {Grey7, Grey6, Grey5, Grey4, Grey3, Grey2};
constexpr std::uint8_t kShroudRamp[] = {Grey6, SteelDark, Steel, SteelLight, Grey1};

// Light falls from the upper left and a little from the front.
constexpr float kLightX = -0.45f;
constexpr float kLightY = -0.55f;
constexpr float kLightZ = 0.70f;

// Brightness of a surface whose normal is (nx, ny, sqrt(1 - nx^2 - ny^2)).
float domeLight(float nx, float ny) {
    const float rest = 1.0f - nx * nx - ny * ny;
    const float nz = rest > 0.0f ? std::sqrt(rest) : 0.0f;
    const float diffuse = nx * kLightX + ny * kLightY + nz * kLightZ;
    return 0.18f + 0.82f * (diffuse > 0.0f ? diffuse : 0.0f);
}

// One rounded body part: an ellipse (a dome) or a tapered capsule between two points.
struct Part {
    float x0, y0, x1, y1; // ellipse: centre and radii; capsule: end points
    float r0, r1;         // capsule radii at each end; 0 for an ellipse
    Ramp ramp;
    float brightness; // added to the light, to set parts apart

    static Part ellipse(float cx, float cy, float rx, float ry, Ramp ramp, float brightness = 0.0f) {
        return Part{cx, cy, rx, ry, 0.0f, 0.0f, ramp, brightness};
    }
    static Part capsule(float ax, float ay, float bx, float by, float ra, float rb, Ramp ramp,
                        float brightness = 0.0f) {
        return Part{ax, ay, bx, by, ra, rb, ramp, brightness};
    }

    // The light at texel centre (px, py), or a negative value outside the part.
    float lightAt(float px, float py) const {
        if (r0 == 0.0f) {
            const float u = (px - x0) / x1;
            const float v = (py - y0) / y1;
            return u * u + v * v <= 1.0f ? domeLight(u, v) : -1.0f;
        }
        const float dx = x1 - x0;
        const float dy = y1 - y0;
        float t = ((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy);
        t = clamp01(t);
        const float radius = r0 + (r1 - r0) * t;
        const float ox = (px - (x0 + dx * t)) / radius;
        const float oy = (py - (y0 + dy * t)) / radius;
        return ox * ox + oy * oy <= 1.0f ? domeLight(ox, oy) : -1.0f;
    }
};

// Paints the parts in order, later ones in front, then rings the figure with `outline`.
void paintFigure(Image& image, const std::vector<Part>& parts, std::uint8_t outline) {
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (std::int32_t x = 0; x < image.width(); ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            for (const Part& part : parts) {
                const float light = part.lightAt(px, py);
                if (light >= 0.0f) {
                    image.set(x, y, rampShadeDithered(part.ramp, light + part.brightness, x, y));
                }
            }
        }
    }
    Image ring = image;
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (std::int32_t x = 0; x < image.width(); ++x) {
            if (image.at(x, y) == Transparent) {
                continue;
            }
            const bool edge = x == 0 || x == image.width() - 1 || image.at(x - 1, y) == Transparent ||
                              image.at(x + 1, y) == Transparent ||
                              (y > 0 && image.at(x, y - 1) == Transparent) ||
                              (y < image.height() - 1 && image.at(x, y + 1) == Transparent);
            if (edge) {
                ring.set(x, y, outline);
            }
        }
    }
    image = ring;
}

// Three hooked claws hanging from (x, y), spread toward `side` (-1 left, +1 right).
void claws(Image& image, std::int32_t x, std::int32_t y, std::int32_t side) {
    for (std::int32_t i = 0; i < 3; ++i) {
        const std::int32_t cx = x + (i - 1) * 2;
        image.set(cx, y, Grey2);
        image.set(cx, y + 1, White);
        image.set(cx + side * (i - 1 == 0 ? 0 : (i - 1)), y + 2, White);
        image.set(cx + side * (i - 1), y + 3, Grey1);
    }
}

} // namespace

Image paintCreature() {
    Image image(kSize, kSize);
    const std::vector<Part> parts = {
        // Legs: thigh, shin and a splayed foot, standing on the bottom row.
        Part::capsule(25.0f, 44.0f, 21.0f, 53.0f, 5.5f, 4.0f, kSkinRamp),
        Part::capsule(21.0f, 53.0f, 23.0f, 60.0f, 4.0f, 3.0f, kSkinRamp),
        Part::ellipse(21.5f, 61.5f, 6.5f, 2.5f, kSkinRamp, -0.1f),
        Part::capsule(39.0f, 44.0f, 43.0f, 53.0f, 5.5f, 4.0f, kSkinRamp),
        Part::capsule(43.0f, 53.0f, 41.0f, 60.0f, 4.0f, 3.0f, kSkinRamp),
        Part::ellipse(42.5f, 61.5f, 6.5f, 2.5f, kSkinRamp, -0.1f),
        // Long arms hanging from hunched shoulders.
        Part::capsule(19.0f, 28.0f, 10.0f, 39.0f, 5.0f, 3.5f, kSkinRamp),
        Part::capsule(10.0f, 39.0f, 10.0f, 49.0f, 3.5f, 3.0f, kSkinRamp),
        Part::capsule(45.0f, 28.0f, 54.0f, 39.0f, 5.0f, 3.5f, kSkinRamp),
        Part::capsule(54.0f, 39.0f, 54.0f, 49.0f, 3.5f, 3.0f, kSkinRamp),
        // Torso, shoulders and a head sunk between them.
        Part::ellipse(32.0f, 37.0f, 13.0f, 12.0f, kSkinRamp, 0.05f),
        Part::ellipse(32.0f, 28.0f, 16.0f, 6.5f, kSkinRamp),
        Part::ellipse(32.0f, 17.0f, 9.5f, 10.0f, kSkinRamp, 0.1f),
    };
    paintFigure(image, parts, BrownDark);
    // Ribs showing through the skin, and a row of sores.
    for (std::int32_t i = 0; i < 3; ++i) {
        const std::int32_t y = 34 + i * 4;
        image.drawLine(24, y, 29, y + 1, FleshDark);
        image.drawLine(35, y + 1, 40, y, FleshDark);
    }
    image.fillRect(31, 32, 33, 46, FleshDark);
    // Glowing eyes under a heavy brow.
    image.drawLine(24, 11, 30, 13, RedDark);
    image.drawLine(34, 13, 40, 11, RedDark);
    for (const std::int32_t ex : {26, 35}) {
        image.fillRect(ex, 13, ex + 4, 16, Yellow);
        image.fillRect(ex + 1, 14, ex + 3, 15, LightYellow);
        image.set(ex, 15, Orange);
        image.set(ex + 3, 15, Orange);
    }
    // Gaping mouth with a row of teeth above and below.
    image.fillEllipse(32.0f, 22.5f, 6.0f, 3.5f, RedDark);
    image.fillEllipse(32.0f, 23.0f, 4.0f, 2.0f, Grey7);
    for (std::int32_t x = 27; x < 38; x += 2) {
        image.set(x, 20, White);
        image.set(x + 1, 25, White);
    }
    claws(image, 10, 50, -1);
    claws(image, 54, 50, 1);
    return image;
}

Image paintCreatureHit(const Image& creature) {
    Image image = creature;
    // The whole body flares bright, and the wound shows.
    constexpr std::uint8_t kFrom[] = {RedDark, FleshDark, Flesh, FleshLight, BrownDark};
    constexpr std::uint8_t kTo[] = {Red, RedBright, FleshLight, White, RedDark};
    for (std::int32_t y = 0; y < kSize; ++y) {
        for (std::int32_t x = 0; x < kSize; ++x) {
            for (std::size_t i = 0; i < sizeof(kFrom); ++i) {
                if (creature.at(x, y) == kFrom[i]) {
                    image.set(x, y, kTo[i]);
                }
            }
        }
    }
    Rng rng(0xB100Du);
    for (std::int32_t i = 0; i < 40; ++i) {
        const std::int32_t x = rng.range(22, 42);
        const std::int32_t y = rng.range(28, 46);
        if (image.at(x, y) != Transparent) {
            image.set(x, y, rng.chance(0.5f) ? RedDark : Red);
        }
    }
    return image;
}

Image paintCorpse() {
    Image image(kSize, kSize);
    // A pool of blood spreading under the body, reaching the bottom row.
    image.fillEllipse(33.0f, 59.5f, 29.0f, 4.5f, RedDark);
    image.fillEllipse(28.0f, 60.0f, 16.0f, 2.5f, Red);
    const std::vector<Part> body = {
        Part::capsule(46.0f, 55.0f, 60.0f, 59.0f, 3.5f, 3.0f, kSkinRamp),
        Part::capsule(44.0f, 58.0f, 57.0f, 61.0f, 3.5f, 3.0f, kSkinRamp, -0.1f),
        Part::ellipse(33.0f, 55.0f, 15.0f, 6.0f, kSkinRamp, 0.05f),
        Part::capsule(28.0f, 52.0f, 20.0f, 45.0f, 3.0f, 2.5f, kSkinRamp),
        Part::ellipse(14.0f, 56.0f, 7.0f, 5.5f, kSkinRamp, 0.1f),
    };
    Image figure(kSize, kSize);
    paintFigure(figure, body, BrownDark);
    image.overlay(figure);
    // Torn open along the flank.
    image.fillEllipse(33.0f, 55.0f, 7.0f, 2.5f, RedDark);
    for (std::int32_t x = 28; x < 39; x += 3) {
        image.set(x, 55, White);
        image.set(x + 1, 54, Grey1);
    }
    image.fillRect(30, 56, 36, 57, Red);
    // Dead eye and slack jaw.
    image.drawLine(10, 54, 13, 54, RedDark);
    image.fillRect(9, 58, 14, 60, Grey7);
    image.set(10, 58, White);
    image.set(12, 58, White);
    claws(image, 20, 42, -1);
    return image;
}

Image paintGun(bool firing) {
    Image image(kSize, kSize);
    const std::vector<Part> gun = {
        // The gloved hands first, gripping from both sides below.
        Part::ellipse(15.0f, 55.0f, 11.0f, 10.0f, kGloveRamp),
        Part::ellipse(49.0f, 55.0f, 11.0f, 10.0f, kGloveRamp, -0.08f),
        // Receiver, then the barrel shroud reaching forward into the picture.
        Part::capsule(32.0f, 44.0f, 32.0f, 64.0f, 11.0f, 15.0f, kGunRamp, 0.05f),
        Part::capsule(32.0f, 11.0f, 32.0f, 44.0f, 6.0f, 10.0f, kShroudRamp),
        // Thumbs wrapped over the receiver.
        Part::capsule(18.0f, 50.0f, 26.0f, 46.0f, 3.5f, 3.0f, kGloveRamp, 0.1f),
        Part::capsule(46.0f, 50.0f, 38.0f, 46.0f, 3.5f, 3.0f, kGloveRamp, 0.0f),
    };
    paintFigure(image, gun, Grey7);
    // Energy coils around the shroud and the cell on the receiver.
    for (const std::int32_t y : {18, 25, 32}) {
        const std::int32_t half = 6 + (y - 11) / 8;
        image.fillRect(32 - half + 1, y, 32 + half - 1, y + 2, BlueDark);
        image.fillRect(32 - half + 2, y, 32 + half - 2, y + 1, BlueBright);
    }
    image.fillRect(29, 52, 36, 62, BlueDark);
    image.fillRect(30, 53, 35, 61, firing ? White : Blue);
    image.fillRect(31, 54, 33, 60, BlueBright);
    // The muzzle opening.
    image.fillEllipse(32.0f, 10.5f, 5.0f, 2.6f, Grey5);
    image.fillEllipse(32.0f, 10.5f, 3.5f, 1.6f, firing ? LightYellow : Grey7);
    if (firing) {
        // A burst of flame from the muzzle: rays, then hotter cores.
        image.fillEllipse(32.0f, 6.0f, 4.5f, 6.5f, Orange);
        image.fillEllipse(32.0f, 8.0f, 14.0f, 3.0f, Orange);
        image.drawLine(21, 0, 28, 6, Orange);
        image.drawLine(43, 0, 36, 6, Orange);
        image.drawLine(22, 0, 29, 6, Yellow);
        image.drawLine(42, 0, 35, 6, Yellow);
        image.fillEllipse(32.0f, 7.0f, 9.0f, 2.5f, Yellow);
        image.fillEllipse(32.0f, 6.0f, 3.0f, 5.0f, Yellow);
        image.fillEllipse(32.0f, 7.5f, 4.5f, 2.0f, LightYellow);
        image.fillEllipse(32.0f, 7.5f, 2.0f, 1.5f, White);
        for (std::int32_t y = 12; y < 22; ++y) {
            image.recolour(22, y, 42, y + 1, SteelLight, LightYellow);
            image.recolour(22, y, 42, y + 1, Grey1, White);
        }
    }
    return image;
}

Image paintBolt() {
    Image image(16, 16);
    image.fillEllipse(8.0f, 8.0f, 7.0f, 3.0f, Orange);
    image.fillEllipse(8.0f, 8.0f, 3.0f, 7.0f, Orange);
    image.fillEllipse(8.0f, 8.0f, 5.0f, 5.0f, Orange);
    image.fillEllipse(8.0f, 8.0f, 4.0f, 4.0f, Yellow);
    image.fillEllipse(8.0f, 8.0f, 2.6f, 2.6f, LightYellow);
    image.fillEllipse(8.0f, 8.0f, 1.5f, 1.5f, White);
    return image;
}

} // namespace failsafe::mkdata
