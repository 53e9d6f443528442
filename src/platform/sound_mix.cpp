#include "platform/sound_mix.h"

#include <algorithm>

namespace failsafe {

namespace {

// Each tick a little off the one before, round a short cycle: typing, not a clock.
constexpr std::array<float, 5> kTickRates = {1.0f, 1.06f, 0.95f, 1.03f, 0.97f};

float earLevel(float awayFromEar) {
    return 1.0f - (1.0f - kFarEar) * std::clamp(awayFromEar, 0.0f, 1.0f);
}

std::int16_t toSample(float ofFullScale) {
    // softLimit keeps it inside full scale, so the rounding cannot overflow.
    const float scaled = ofFullScale * 32767.0f;
    return static_cast<std::int16_t>(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
}

} // namespace

EarGains voiceGains(float pan, float volume) {
    const float loudness = std::clamp(volume, 0.0f, 1.0f) * kVoiceGain;
    return {earLevel(pan) * loudness, earLevel(-pan) * loudness};
}

float softLimit(float sum) {
    const float size = sum < 0.0f ? -sum : sum;
    if (size <= kLimiterKnee) {
        return sum;
    }
    // Past the knee, d / (1 + d) of the room left: slope 1 at the knee, and full scale
    // only ever approached.
    const float over = (size - kLimiterKnee) / (1.0f - kLimiterKnee);
    const float bent = kLimiterKnee + (1.0f - kLimiterKnee) * over / (1.0f + over);
    return sum < 0.0f ? -bent : bent;
}

bool SoundPacer::admit(SoundEffect effect, double seconds, float& rate) {
    rate = 1.0f;
    if (effect != SoundEffect::KeyTick) {
        return true;
    }
    if (ticked && seconds - lastTick < kTickSpacing) {
        return false;
    }
    ticked = true;
    lastTick = seconds;
    rate = kTickRates[static_cast<std::size_t>(tickCount)];
    tickCount = (tickCount + 1) % static_cast<std::int32_t>(kTickRates.size());
    return true;
}

bool SoundMixer::start(const std::int16_t* samples, std::int32_t length, EarGains gains, float rate) {
    if (samples == nullptr || length <= 0 || rate <= 0.0f) {
        return false;
    }
    const auto free =
        std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return v.samples == nullptr; });
    if (free == voices.end()) {
        return false;
    }
    free->samples = samples;
    free->end = static_cast<std::int64_t>(length) << kFractionBits;
    free->position = 0;
    free->step = static_cast<std::int64_t>(rate * static_cast<float>(1 << kFractionBits) + 0.5f);
    free->left = gains.left / 32768.0f;
    free->right = gains.right / 32768.0f;
    return true;
}

// The voice's sample at its position, between two samples by a straight line, in
// its own units; the voice moves on and comes free at its end.
float SoundMixer::nextSample(Voice& voice) const {
    const std::int64_t index = voice.position >> kFractionBits;
    const std::int64_t last = (voice.end >> kFractionBits) - 1;
    const float here = voice.samples[index];
    const float next = index < last ? voice.samples[index + 1] : 0.0f;
    const float between = static_cast<float>(voice.position & ((1 << kFractionBits) - 1)) /
                          static_cast<float>(1 << kFractionBits);
    voice.position += voice.step;
    if (voice.position >= voice.end) {
        voice.samples = nullptr;
    }
    return here + (next - here) * between;
}

void SoundMixer::mix(std::int16_t* stereo, std::int32_t frames) {
    for (std::int32_t frame = 0; frame < frames; ++frame) {
        float left = 0.0f;
        float right = 0.0f;
        for (Voice& voice : voices) {
            if (voice.samples != nullptr) {
                const float sample = nextSample(voice);
                left += sample * voice.left;
                right += sample * voice.right;
            }
        }
        stereo[2 * frame] = toSample(softLimit(left));
        stereo[2 * frame + 1] = toSample(softLimit(right));
    }
}

void SoundMixer::stopAll() {
    for (Voice& voice : voices) {
        voice.samples = nullptr;
    }
}

std::int32_t SoundMixer::playing() const {
    return static_cast<std::int32_t>(
        std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.samples != nullptr; }));
}

} // namespace failsafe
