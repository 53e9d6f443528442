#pragma once

#include "platform/sound_effect.h"

#include <array>
#include <cstdint>

namespace failsafe {

// How the game's effects become one stereo signal, the same on the desktop, where
// SoundMixer adds the samples itself, and in the browser, where Web Audio's nodes
// are set from these figures.

// Effects that may sound at once; one more is dropped, as the ones playing are as
// recent.
inline constexpr std::int32_t kSoundVoices = 16;
// How much of a source fully to one side still reaches the far ear.
inline constexpr float kFarEar = 0.2f;
// Every voice is mixed at this share of its samples, so that two effects peaking
// together at full volume still stay below full scale; the limiter rounds off the
// rarer pile-ups beyond that.
inline constexpr float kVoiceGain = 0.5f;
// The limiter passes a sum unchanged up to this share of full scale and bends what
// lies above toward full scale, which no sum reaches.
inline constexpr float kLimiterKnee = 0.5f;
// The largest sum the voices can make: every one at its loudest sample, in phase.
inline constexpr float kLargestSum = static_cast<float>(kSoundVoices) * kVoiceGain;

// Each ear's gain for the samples of an effect placed at `pan` (-1 full left to 1
// full right) with `volume` (0 to 1), kVoiceGain included.
struct EarGains {
    float left = 0.0f;
    float right = 0.0f;
};
EarGains voiceGains(float pan, float volume);

// One ear's mixed sum, of full scale, as it is heard: below the knee as it is,
// above it bent smoothly (the slope carries on unbroken at the knee) toward full
// scale, and the same for negative sums. Never reaches full scale.
float softLimit(float sum);

// Thins out effects that come too thick to be heard one by one. The PDA types about
// nineteen characters a second, and a tick for each would buzz; a tick is played only
// once kTickSpacing has passed since the last one, each a little higher or lower than
// the one before. Everything else plays as it comes, at its own pitch.
class SoundPacer {
public:
    static constexpr double kTickSpacing = 0.15; // seconds

    // Whether the effect asked for at `seconds` (any clock that only moves forward)
    // is played, and at what rate of its samples (1 is its own pitch).
    bool admit(SoundEffect effect, double seconds, float& rate);

private:
    double lastTick = 0.0;
    bool ticked = false;
    std::int32_t tickCount = 0;
};

// The desktop's mixer: up to kSoundVoices effects of 16-bit mono samples, each with
// its ear gains and rate, added into 16-bit stereo through softLimit. Allocates
// nothing; the samples of a started effect must outlive its playing.
class SoundMixer {
public:
    // False when every voice is busy; the effect is dropped.
    bool start(const std::int16_t* samples, std::int32_t length, EarGains gains, float rate);
    // Writes `frames` frames of interleaved left and right samples, moving every
    // voice on; finished voices come free.
    void mix(std::int16_t* stereo, std::int32_t frames);
    void stopAll();
    std::int32_t playing() const;

private:
    // Positions in 1/65536 of a sample, so that a rate of 1 steps exactly.
    static constexpr std::int32_t kFractionBits = 16;

    struct Voice {
        const std::int16_t* samples = nullptr;
        std::int64_t end = 0; // length, in fractions of a sample
        std::int64_t position = 0;
        std::int64_t step = 0;
        float left = 0.0f;
        float right = 0.0f;
    };
    float nextSample(Voice& voice) const;

    std::array<Voice, kSoundVoices> voices{};
};

} // namespace failsafe
