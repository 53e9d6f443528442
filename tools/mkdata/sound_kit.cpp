#include "mkdata/sound_kit.h"

#include "world/vector_math.h"

#include <algorithm>
#include <cmath>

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

// A partial at full strength up to the top fifth of the band, fading to nothing at
// the Nyquist frequency.
float partialWeight(float frequency) {
    constexpr float kFadeStart = kNyquist * 0.8f;
    return frequency <= kFadeStart ? 1.0f : std::max(0.0f, (kNyquist - frequency) / (kNyquist - kFadeStart));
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

float Wave::loudness() const {
    const std::int32_t window = std::min(size(), truncToInt(kLoudnessWindow * kSampleRate));
    if (window <= 0) {
        return 0.0f;
    }
    // Summed in doubles, added and taken away sample by sample: the same on every
    // machine, and without the drift a float running sum would gather.
    double sum = 0.0;
    for (std::int32_t i = 0; i < window; ++i) {
        sum += static_cast<double>((*this)[i]) * (*this)[i];
    }
    double loudest = sum;
    for (std::int32_t i = window; i < size(); ++i) {
        sum += static_cast<double>((*this)[i]) * (*this)[i];
        sum -= static_cast<double>((*this)[i - window]) * (*this)[i - window];
        loudest = std::max(loudest, sum);
    }
    return static_cast<float>(std::sqrt(std::max(loudest, 0.0) / window));
}

std::vector<std::int16_t> Wave::toPcm(float loudness) const {
    Wave faded = *this;
    const std::int32_t fade = std::min(size(), truncToInt(kEndFade * kSampleRate));
    for (std::int32_t i = size() - fade; i < size(); ++i) {
        // A smooth step from 1 down to exactly 0 on the last sample.
        const float u = static_cast<float>(size() - 1 - i) / static_cast<float>(fade);
        faded[i] *= u * u * (3.0f - 2.0f * u);
    }
    float loudest = 0.0f;
    for (const float sample : faded.samples) {
        loudest = std::max(loudest, sample < 0.0f ? -sample : sample);
    }
    const float heard = faded.loudness();
    float gain = heard > 0.0f ? loudness / heard : 0.0f;
    if (gain * loudest > kPeakCeiling) {
        gain = kPeakCeiling / loudest;
    }
    const float scale = gain * 32767.0f;
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float scaled = faded.samples[i] * scale;
        const std::int32_t rounded = truncToInt(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
        pcm[i] = static_cast<std::int16_t>(std::clamp(rounded, -32767, 32767));
    }
    return pcm;
}

float sineOfTurns(float turns) {
    const float t = wrapTurns(turns);
    return t < 0.5f ? halfTurnSine(2.0f * t) : -halfTurnSine(2.0f * t - 1.0f);
}

float sawOfTurns(float turns, float frequency) {
    // 2t - 1 = -(2 / pi) * sum of sin(2 pi k t) / k.
    const float t = wrapTurns(turns);
    float sum = 0.0f;
    for (std::int32_t k = 1; static_cast<float>(k) * frequency < kNyquist; ++k) {
        const float partial = static_cast<float>(k);
        sum += sineOfTurns(t * partial) * partialWeight(partial * frequency) / partial;
    }
    return sum * -0.63661975f;
}

float squareOfTurns(float turns, float frequency) {
    // The square wave = (4 / pi) * sum over odd k of sin(2 pi k t) / k.
    const float t = wrapTurns(turns);
    float sum = 0.0f;
    for (std::int32_t k = 1; static_cast<float>(k) * frequency < kNyquist; k += 2) {
        const float partial = static_cast<float>(k);
        sum += sineOfTurns(t * partial) * partialWeight(partial * frequency) / partial;
    }
    return sum * 1.2732395f;
}

float fromDecibels(std::int32_t decibels) {
    // 10^(1/20), one decibel of amplitude, raised by repeated multiplication.
    constexpr float kDecibel = 1.1220185f;
    float value = 1.0f;
    for (std::int32_t i = 0; i < (decibels < 0 ? -decibels : decibels); ++i) {
        value = decibels < 0 ? value / kDecibel : value * kDecibel;
    }
    return value;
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
