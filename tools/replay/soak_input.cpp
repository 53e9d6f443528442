#include "replay/soak.h"

namespace failsafe {

namespace {

struct KeyChance {
    std::int32_t virtualKey;
    std::int32_t percent; // of input spans that hold it
};

// Escape is drawn apart from these, since it changes the mode.
constexpr std::array<KeyChance, 10> kKeyChances{{
    {VkW, 45},
    {VkA, 20},
    {VkS, 15},
    {VkD, 20},
    {VkSpace, 25},
    {VkReturn, 15},
    {VkUp, 12},
    {VkDown, 12},
    {VkLeft, 12},
    {VkRight, 12},
}};

double randomFrameTime(SoakRandom& random) {
    const std::int32_t roll = random.below(100);
    if (roll < 55) {
        return 1.0 / 60.0;
    }
    if (roll < 65) {
        return 1.0 / 30.0;
    }
    if (roll < 75) {
        return 0.1; // longer than the game's clamp
    }
    if (roll < 90) {
        return random.unit() * 0.1;
    }
    if (roll < 95) {
        return 0.0;
    }
    return random.unit() * 0.001;
}

std::int32_t randomMouseSpeed(SoakRandom& random) {
    const std::int32_t roll = random.below(100);
    if (roll < 30) {
        return 0;
    }
    if (roll < 80) {
        return random.between(-20, 20);
    }
    if (roll < 95) {
        return random.between(-200, 200);
    }
    return random.between(-10000, 10000);
}

// Escape mostly as a short tap, so that the PDA opens or closes once; now and then
// held, so that it flips back and forth. It comes more often while the PDA is
// shown, so that most frames are played.
bool pressesEscape(SoakRandom& random, GameMode mode) {
    switch (mode) {
    case GameMode::Playing:
        return random.chance(4);
    case GameMode::PdaShown:
        return random.chance(25);
    case GameMode::PdaOpening:
    case GameMode::PdaClosing:
        return random.chance(10);
    }
    return false;
}

std::int32_t randomSpanLength(SoakRandom& random, bool escape) {
    if (escape && random.chance(90)) {
        return random.between(1, 3);
    }
    return random.chance(90) ? random.between(1, 60) : random.between(61, 600);
}

void holdKey(ReplayCommand& keys, std::int32_t virtualKey) {
    keys.keys[keys.keyCount] = virtualKey;
    ++keys.keyCount;
}

} // namespace

std::uint64_t SoakRandom::next() {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::int32_t SoakRandom::below(std::int32_t count) {
    return static_cast<std::int32_t>(next() % static_cast<std::uint64_t>(count));
}

std::int32_t SoakRandom::between(std::int32_t low, std::int32_t high) {
    return low + below(high - low + 1);
}

bool SoakRandom::chance(std::int32_t percent) {
    return below(100) < percent;
}

double SoakRandom::unit() {
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

InputSpan randomSpan(SoakRandom& random, GameMode mode) {
    InputSpan span;
    span.keys.op = ReplayOp::Keys;
    for (const KeyChance& key : kKeyChances) {
        if (random.chance(key.percent)) {
            holdKey(span.keys, key.virtualKey);
        }
    }
    const bool escape = pressesEscape(random, mode);
    if (escape) {
        holdKey(span.keys, VkEscape);
    }
    span.button.op = ReplayOp::Button;
    span.button.down = random.chance(30);
    span.frameTime.op = ReplayOp::FrameTime;
    span.frameTime.seconds = randomFrameTime(random);
    span.mousePerFrame = randomMouseSpeed(random);
    span.frames = randomSpanLength(random, escape);
    return span;
}

} // namespace failsafe
