/*
 * Builds sounds as float sample buffers and turns them into 16-bit samples. Oscillators read a
 * phase in turns, usually stepped by Phase, and envelopes turn a time or a progress into a gain.
 * Phase and the filters carry state from one sample to the next, so each voice needs its own
 * object, called once per sample in order. Wave::toPcm belongs last, because its scale depends on
 * the loudest sample of the finished mix.
 */
#include "mkdata/sound_kit.h"

#include "world/vector_math.h"

#include <algorithm>

namespace failsafe::mkdata {

namespace {

// Truncation goes toward zero, so a negative phase leaves a negative fraction that is lifted by
// one turn: -0.25 becomes 0.75.
float wrapTurns(float turns) {
    const float whole = static_cast<float>(truncToInt(turns));
    const float fraction = turns - whole;
    return fraction < 0.0f ? fraction + 1.0f : fraction;
}

// Bhaskara's fit of sin(pi y) for y from 0 to 1.
float halfTurnSine(float y) {
    const float p = y * (1.0f - y);
    return 16.0f * p / (5.0f - 4.0f * p);
}

} // namespace

Wave::Wave(float seconds) : samples(static_cast<std::size_t>(truncToInt(seconds * kSampleRate)), 0.0f) {}

// Sums without clamping, since toPcm rescales later. The offset must not be negative: only the far
// end is checked.
void Wave::mix(const Wave& other, float offsetSeconds, float gain) {
    const std::int32_t offset = truncToInt(offsetSeconds * kSampleRate);
    for (std::int32_t i = 0; i < other.size() && offset + i < size(); ++i) {
        (*this)[offset + i] += other[i] * gain;
    }
}

std::vector<std::int16_t> Wave::toPcm(float peak) const {
    float loudest = 0.0f;
    for (const float sample : samples) {
        loudest = std::max(loudest, sample < 0.0f ? -sample : sample);
    }
    // A silent or empty wave gets scale 0, which avoids dividing by zero.
    const float scale = loudest > 0.0f ? peak * 32767.0f / loudest : 0.0f;
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float scaled = samples[i] * scale;
        // Half is added away from zero before truncating: 2.6 gives 3 and -2.6 gives -3.
        const std::int32_t rounded = truncToInt(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
        pcm[i] = static_cast<std::int16_t>(std::clamp(rounded, -32767, 32767));
    }
    return pcm;
}

float sineOfTurns(float turns) {
    const float t = wrapTurns(turns);
    return t < 0.5f ? halfTurnSine(2.0f * t) : -halfTurnSine(2.0f * t - 1.0f);
}

float sawOfTurns(float turns) {
    return 2.0f * wrapTurns(turns) - 1.0f;
}

float squareOfTurns(float turns) {
    return wrapTurns(turns) < 0.5f ? 1.0f : -1.0f;
}

float Phase::advance(float frequency) {
    // Wrapping at every step keeps the phase small, so a long sound loses no float precision.
    turns = wrapTurns(turns + frequency / kSampleRate);
    return turns;
}

float LowPass::process(float input, float cutoff) {
    // The bilinear-free one-pole coefficient w / (1 + w), w = 2 pi fc / fs: exact
    // enough below a quarter of the sample rate, and never above 1.
    const float w = 6.2831855f * cutoff / kSampleRate;
    state += (input - state) * (w / (1.0f + w));
    return state;
}

void ResonantFilter::process(float input, float cutoff, float damping) {
    // The coefficient is 2 sin(pi fc / fs); halving the ratio converts it to turns. At a sixth of
    // the sample rate it reaches 1.
    const float f = 2.0f * sineOfTurns(cutoff / (2.0f * kSampleRate));
    // The order matters: low takes the previous band, high takes the new low, and band then takes
    // that high.
    lowOut += f * bandOut;
    const float highOut = input - lowOut - damping * bandOut;
    bandOut += f * highOut;
}

float fallOff(float u, std::int32_t power) {
    const float left = 1.0f - std::clamp(u, 0.0f, 1.0f);
    float value = 1.0f;
    for (std::int32_t i = 0; i < power; ++i) {
        value *= left;
    }
    return value;
}

// Halfway from 400 to 100, fallOff gives 0.125, so the result is already 137.5.
float glide(float from, float to, float u) {
    return to + (from - to) * fallOff(u, 3);
}

// `length` must exceed `attack`. An attack of 0 skips the division for t from 0 up.
float strike(float t, float attack, float length, std::int32_t power) {
    if (t < attack) {
        return t / attack;
    }
    return fallOff((t - attack) / (length - attack), power);
}

float hold(float t, float attack, float release, float length) {
    if (t < attack) {
        return t / attack;
    }
    if (t > length - release) {
        return std::max(0.0f, (length - t) / release);
    }
    return 1.0f;
}

float noise(Rng& rng) {
    return rng.unit() * 2.0f - 1.0f;
}

} // namespace failsafe::mkdata
