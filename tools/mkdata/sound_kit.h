#pragma once

#include "mkdata/paint_kit.h"
#include "platform/sound_effect.h"

#include <cstdint>
#include <vector>

namespace failsafe::mkdata {

// Effects are built in floats at the game's sample rate and become 16-bit samples
// once, at the end. Only +, -, * and / are used (and the square root, which every
// machine rounds the same), never the maths library's approximations, so that every
// machine writes the same bytes, as it paints the same texels.
inline constexpr float kSampleRate = static_cast<float>(kSoundSampleRate);
inline constexpr float kNyquist = kSampleRate / 2.0f;

// How loud an effect is heard: the RMS of its loudest kLoudnessWindow seconds (all of
// it when shorter), of full scale. Short effects are judged by their body, not
// diluted by their tails and gaps.
inline constexpr float kLoudnessWindow = 0.1f;
// The last kEndFade seconds of every effect fade to an exact zero, so that nothing
// clicks where an effect stops.
inline constexpr float kEndFade = 0.01f;
// No effect peaks above this share of full scale.
inline constexpr float kPeakCeiling = 0.89f;

class Wave {
public:
    explicit Wave(float seconds);

    std::int32_t size() const { return static_cast<std::int32_t>(samples.size()); }
    float seconds() const { return static_cast<float>(size()) / kSampleRate; }
    float timeAt(std::int32_t i) const { return static_cast<float>(i) / kSampleRate; }
    float& operator[](std::int32_t i) { return samples[static_cast<std::size_t>(i)]; }
    float operator[](std::int32_t i) const { return samples[static_cast<std::size_t>(i)]; }

    // Mixes `other` in, starting `offsetSeconds` in; what runs past the end is cut.
    void mix(const Wave& other, float offsetSeconds, float gain);
    // The RMS of the loudest kLoudnessWindow, of the wave's own scale.
    float loudness() const;
    // Faded out over kEndFade, scaled so that its loudness is `loudness` of full
    // scale (less if its peak would pass kPeakCeiling), rounded to the nearest 16-bit
    // value.
    std::vector<std::int16_t> toPcm(float loudness) const;

private:
    std::vector<float> samples;
};

// sin(2 pi turns) within 0.002: a rational fit on each half turn.
float sineOfTurns(float turns);
// -1 to 1 over one turn, rising, and +1 for the first half turn, -1 for the second,
// at `frequency` Hz: summed from their partials below the Nyquist frequency, so that
// nothing folds back as an alias. Partials fade out over the top fifth of the band,
// so that a sweep does not click as one comes or goes.
float sawOfTurns(float turns, float frequency);
float squareOfTurns(float turns, float frequency);

// Decibels of full scale as a share of it: -6 gives about 0.5.
float fromDecibels(std::int32_t decibels);

// A phase in turns that a changing frequency drives forward, one sample a call.
class Phase {
public:
    float advance(float frequency);

private:
    float turns = 0.0f;
};

// One-pole low pass: smooths away what lies above the cutoff, 6 dB an octave.
class LowPass {
public:
    float process(float input, float cutoff);

private:
    float state = 0.0f;
};

// Resonant two-pole filter (Chamberlin's state-variable form). Low damping rings at
// the cutoff; the band output is the "wet" part of a squelch, the low output a
// steeper low pass. Stable for cutoffs below a sixth of the sample rate.
class ResonantFilter {
public:
    void process(float input, float cutoff, float damping);
    float low() const { return lowOut; }
    float band() const { return bandOut; }

private:
    float lowOut = 0.0f;
    float bandOut = 0.0f;
};

// 1 falling to 0 as u goes from 0 to 1: (1 - u)^power, clamped.
float fallOff(float u, std::int32_t power);
// From `from` to `to` as u goes from 0 to 1, fast at first: a glide that sounds
// like an exponential one and lands exactly on `to`.
float glide(float from, float to, float u);
// A straight rise over `attack` seconds, then fallOff over the rest of `length`.
float strike(float t, float attack, float length, std::int32_t power);
// A rise over `attack`, full until `length - release`, then a straight fall.
float hold(float t, float attack, float release, float length);
// White noise from -1 to 1.
float noise(Rng& rng);

} // namespace failsafe::mkdata
