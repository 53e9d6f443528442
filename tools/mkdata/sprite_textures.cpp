#include "mkdata/painters.h"
#include "mkdata/palette_slots.h"

#include <cmath>
#include <vector>

namespace failsafe::mkdata {

namespace {

constexpr std::int32_t kSize = 64;

constexpr std::uint8_t kSkinRamp[] = {RedDark, FleshDark, Flesh, FleshLight};
constexpr std::uint8_t kGloveRamp[] = {BrownDark, Brown, Tan};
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

// Rings the figure with `outline`: every opaque texel beside a transparent one.
void outlineFigure(Image& image, std::uint8_t outline) {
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

// Paints the parts in order, later ones in front, dithering their light by `dither`.
void paintParts(Image& image, const std::vector<Part>& parts, float dither = 1.0f) {
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (std::int32_t x = 0; x < image.width(); ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            for (const Part& part : parts) {
                const float light = part.lightAt(px, py);
                if (light >= 0.0f) {
                    image.set(x, y, rampShadeDithered(part.ramp, light + part.brightness, x, y, dither));
                }
            }
        }
    }
}

void paintFigure(Image& image, const std::vector<Part>& parts, std::uint8_t outline) {
    paintParts(image, parts);
    outlineFigure(image, outline);
}

// Half width at row y of a block whose rows y0 to y1 - 1 taper from halfTop to
// halfBottom.
float halfWidthAt(std::int32_t y, std::int32_t y0, std::int32_t y1, float halfTop, float halfBottom) {
    const float t = (static_cast<float>(y - y0) + 0.5f) / static_cast<float>(y1 - y0);
    return halfTop + (halfBottom - halfTop) * t;
}

// A block seen from behind that narrows toward the far end (the top rows): rows y0 to
// y1 - 1, half width halfTop at the top and halfBottom at the bottom, shaded as a
// surface that curves across its width (roundness 1 a full cylinder, 0 flat).
void taperedBlock(Image& image, std::int32_t y0, std::int32_t y1, float halfTop, float halfBottom, Ramp ramp,
                  float roundness, float brightness) {
    for (std::int32_t y = y0; y < y1; ++y) {
        const float half = halfWidthAt(y, y0, y1, halfTop, halfBottom);
        for (std::int32_t x = 0; x < image.width(); ++x) {
            const float u = (static_cast<float>(x) + 0.5f - 32.0f) / half;
            if (u >= -1.0f && u <= 1.0f) {
                const float light = domeLight(u * roundness * 0.95f, -0.3f) + brightness;
                image.set(x, y, rampShadeDithered(ramp, light, x, y, 0.7f));
            }
        }
    }
}

// Three claws hanging from (x, y), the outer two splayed.
void claws(Image& image, std::int32_t x, std::int32_t y) {
    for (std::int32_t i = -1; i <= 1; ++i) {
        const std::int32_t cx = x + i * 2;
        image.set(cx, y, Grey2);
        image.set(cx, y + 1, White);
        image.set(cx + i, y + 2, White);
        image.set(cx + i, y + 3, Grey1);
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
    claws(image, 10, 50);
    claws(image, 54, 50);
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
    claws(image, 20, 42);
    return image;
}

// The receiver seen from behind: a flat top face between two sloping side faces, all
// narrowing toward the muzzle; light comes from the upper left.
void receiver(Image& image, std::int32_t y0, std::int32_t y1, float halfTop, float halfBottom) {
    for (std::int32_t y = y0; y < y1; ++y) {
        const float half = halfWidthAt(y, y0, y1, halfTop, halfBottom);
        for (std::int32_t x = 0; x < image.width(); ++x) {
            const float u = (static_cast<float>(x) + 0.5f - 32.0f) / half;
            if (u < -1.0f || u > 1.0f) {
                continue;
            }
            if (u < -0.55f || u > 0.55f) {
                image.set(x, y, u < 0.0f ? Grey4 : Grey6);
                continue;
            }
            image.set(x, y, rampShadeDithered(kGunRamp, 0.75f - 0.25f * u, x, y, 0.6f));
        }
    }
}

constexpr std::int32_t kReceiverTop = 20;
constexpr std::int32_t kReceiverEnd = 45;
constexpr float kReceiverHalfTop = 8.5f;
constexpr float kReceiverHalfBottom = 15.0f;

// The barrel's shroud, the receiver, the back plate facing the eye and the grip
// below it.
void paintGunBody(Image& image) {
    taperedBlock(image, 4, 21, 3.5f, 5.0f, kShroudRamp, 1.0f, 0.0f);
    receiver(image, kReceiverTop, kReceiverEnd, kReceiverHalfTop, kReceiverHalfBottom);
    image.fillRect(17, 45, 47, 54, Grey5);
    image.fillRect(17, 45, 47, 46, Grey3);
    image.fillRect(17, 53, 47, 54, Grey6);
    taperedBlock(image, 54, kSize, 5.5f, 6.0f, kGunRamp, 1.0f, -0.3f);
}

// Two gloved fists closed round the grip, thumbs laid forward along the sides.
void paintFists(Image& image) {
    std::vector<Part> hands = {
        Part::ellipse(15.0f, 57.0f, 7.0f, 7.5f, kGloveRamp, -0.1f),
        Part::ellipse(49.0f, 57.0f, 7.0f, 7.5f, kGloveRamp, -0.15f),
    };
    for (std::int32_t k = 0; k < 4; ++k) {
        const float y = 50.0f + 3.8f * static_cast<float>(k);
        hands.push_back(Part::ellipse(23.5f, y, 7.0f, 2.3f, kGloveRamp, 0.1f));
        hands.push_back(Part::ellipse(40.5f, y, 7.0f, 2.3f, kGloveRamp, 0.0f));
    }
    hands.push_back(Part::capsule(14.0f, 51.0f, 19.0f, 39.0f, 3.0f, 2.3f, kGloveRamp, 0.15f));
    hands.push_back(Part::capsule(50.0f, 51.0f, 45.0f, 39.0f, 3.0f, 2.3f, kGloveRamp, 0.05f));
    paintParts(image, hands, 0.5f);
}

// The gaps between the fingers, drawn over the outline.
void paintFingerGaps(Image& image) {
    for (std::int32_t k = 1; k < 4; ++k) {
        const std::int32_t y = 48 + (38 * k) / 10;
        image.fillRect(18, y, 30, y + 1, BrownDark);
        image.fillRect(34, y, 46, y + 1, BrownDark);
    }
}

// Energy channels along the receiver's edges and its sights, the cooling rings on
// the barrel, and the charge read-out on the back plate: three bars, the last spent
// while firing.
void paintGunLights(Image& image, bool firing) {
    for (std::int32_t y = kReceiverTop + 1; y < kReceiverEnd; ++y) {
        const std::int32_t inset = static_cast<std::int32_t>(
            halfWidthAt(y, kReceiverTop, kReceiverEnd, kReceiverHalfTop, kReceiverHalfBottom) * 0.55f);
        image.set(32 - inset, y, firing ? White : BlueBright);
        image.set(31 + inset, y, Blue);
    }
    image.fillRect(31, 21, 33, 44, Grey2);
    image.fillRect(33, 21, 34, 44, Grey5);
    image.fillRect(27, 40, 30, 45, Grey7);
    image.fillRect(34, 40, 37, 45, Grey7);
    image.fillRect(27, 40, 28, 45, Grey4);
    image.fillRect(34, 40, 35, 45, Grey4);
    for (const std::int32_t y : {9, 13, 17}) {
        const std::int32_t half = static_cast<std::int32_t>(halfWidthAt(y, 4, 21, 3.5f, 5.0f));
        image.fillRect(32 - half, y, 32 + half, y + 1, BlueDark);
        image.fillRect(32 - half + 1, y, 32 + half - 1, y + 1, firing ? White : BlueBright);
    }
    image.fillRect(25, 46, 39, 53, Grey7);
    image.fillRect(26, 47, 38, 52, BlueDark);
    for (std::int32_t bar = 0; bar < 3; ++bar) {
        image.fillRect(27 + bar * 4, 48, 30 + bar * 4, 51, firing && bar == 2 ? GreenDark : GreenBright);
    }
}

// A burst of flame from the muzzle: rays, then hotter cores; the flash lights the
// barrel.
void paintMuzzleFlash(Image& image) {
    image.fillEllipse(32.0f, 4.0f, 5.0f, 5.0f, Orange);
    image.fillEllipse(32.0f, 4.5f, 15.0f, 2.5f, Orange);
    image.drawLine(20, 0, 28, 4, Orange);
    image.drawLine(44, 0, 36, 4, Orange);
    image.drawLine(21, 0, 29, 4, Yellow);
    image.drawLine(43, 0, 35, 4, Yellow);
    image.fillEllipse(32.0f, 4.5f, 10.0f, 1.8f, Yellow);
    image.fillEllipse(32.0f, 4.0f, 3.5f, 4.0f, Yellow);
    image.fillEllipse(32.0f, 4.5f, 5.0f, 1.6f, LightYellow);
    image.fillEllipse(32.0f, 4.5f, 2.0f, 1.2f, White);
    image.recolour(20, 6, 44, 22, SteelLight, LightYellow);
    image.recolour(20, 6, 44, 22, Grey1, White);
    image.recolour(20, 6, 44, 22, Steel, Tan);
}

Image paintGun(bool firing) {
    Image image(kSize, kSize);
    paintGunBody(image);
    paintFists(image);
    outlineFigure(image, Grey7);
    paintFingerGaps(image);
    paintGunLights(image, firing);
    // The muzzle.
    image.fillEllipse(32.0f, 5.5f, 4.5f, 2.3f, Grey2);
    image.fillEllipse(32.0f, 5.5f, 3.0f, 1.4f, firing ? LightYellow : Grey7);
    if (firing) {
        paintMuzzleFlash(image);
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
