// The mix both backends share: ear gains, the soft limiter, the desktop's mixer and
// the pacing of the PDA's key ticks.
#include "platform/sound_mix.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace failsafe {
namespace {

TEST(SoundMix, EachEarHearsTheSourceByItsSideDownToTheFarEarShare) {
    struct Case {
        const char* where;
        float pan;
        float volume;
        float left; // of kVoiceGain
        float right;
    };
    // Panning takes only from the ear on the far side: at pan 0.5 the left ear loses half of 1 -
    // kFarEar and the right keeps the whole volume. The last three rows hold pan to -1..1 and
    // volume to 0..1, so a pan of 3 sounds like 1 and a negative volume is silence, not an
    // inverted wave.
    const std::vector<Case> cases = {
        {"centre", 0.0f, 1.0f, 1.0f, 1.0f},
        {"full right", 1.0f, 1.0f, kFarEar, 1.0f},
        {"full left", -1.0f, 1.0f, 1.0f, kFarEar},
        {"half right, half volume", 0.5f, 0.5f, 0.5f * (1.0f - (1.0f - kFarEar) * 0.5f), 0.5f},
        {"past the right", 3.0f, 1.0f, kFarEar, 1.0f},
        {"louder than full", 0.0f, 2.0f, 1.0f, 1.0f},
        {"negative volume", 0.0f, -1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const EarGains gains = voiceGains(c.pan, c.volume);
        EXPECT_FLOAT_EQ(gains.left, c.left * kVoiceGain);
        EXPECT_FLOAT_EQ(gains.right, c.right * kVoiceGain);
    }
}

TEST(SoundMix, TheLimiterPassesQuietSumsAndBendsLoudOnesSmoothlyBelowFullScale) {
    for (const float sum : {0.0f, 0.1f, -0.3f, kLimiterKnee, -kLimiterKnee}) {
        EXPECT_EQ(softLimit(sum), sum) << sum;
    }
    float last = softLimit(kLimiterKnee);
    // Walks from the knee to the largest sum in steps of 0.001. Each result must be below its sum,
    // above the one before, and rise by no more than the step; 0.00101 leaves room for float
    // rounding. The negative side must mirror it exactly, or the two halves of a wave would be
    // bent differently.
    for (float sum = kLimiterKnee + 0.001f; sum <= kLargestSum; sum += 0.001f) {
        const float limited = softLimit(sum);
        ASSERT_LT(limited, sum) << sum;
        ASSERT_GT(limited, last) << sum << ": louder goes on sounding louder";
        ASSERT_LT(limited - last, 0.00101f) << sum << ": no steeper than the straight line";
        ASSERT_EQ(softLimit(-sum), -limited) << sum;
        last = limited;
    }
    // Scaled and rounded as for a 16-bit sample: a limiter that reached 1.0 would give 32767.5
    // here.
    EXPECT_LT(softLimit(kLargestSum) * 32767.0f + 0.5f, 32767.0f) << "the largest sum stays below full scale";
}

class Mixer : public testing::Test {
protected:
    // Interleaved left and right samples of `frames` frames.
    std::vector<std::int16_t> mixed(std::int32_t frames) {
        // Filled with a nonzero value, so that a frame the mixer leaves unwritten shows up:
        // silence has to be written as zeros.
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 12345);
        mixer.mix(out.data(), frames);
        return out;
    }

    SoundMixer mixer;
    std::vector<std::int16_t> ramp = {0, 4000, 8000, 12000, 16000, 20000, 24000, 28000};
};

TEST_F(Mixer, OneEffectComesOutAtItsEarGainsAndThenSilence) {
    ASSERT_TRUE(
        mixer.start(ramp.data(), static_cast<std::int32_t>(ramp.size()), voiceGains(1.0f, 1.0f), 1.0f));
    EXPECT_EQ(mixer.playing(), 1);
    const std::vector<std::int16_t> out = mixed(10);
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Below the knee nothing is bent: the sample times the ear's gain, rounded.
        const float sample = i < ramp.size() ? static_cast<float>(ramp[i]) / 32768.0f : 0.0f;
        // Full right, so the left ear gets the kFarEar share. 0.51 allows for the half step lost
        // in rounding to an integer, and a little for float error.
        EXPECT_NEAR(out[2 * i], sample * kFarEar * kVoiceGain * 32767.0f, 0.51f);
        EXPECT_NEAR(out[2 * i + 1], sample * kVoiceGain * 32767.0f, 0.51f);
    }
    EXPECT_EQ(mixer.playing(), 0) << "the voice comes free at the effect's end";
}

TEST_F(Mixer, ARateOfTwoPlaysEveryOtherSampleInHalfTheTime) {
    ASSERT_TRUE(
        mixer.start(ramp.data(), static_cast<std::int32_t>(ramp.size()), voiceGains(0.0f, 1.0f), 2.0f));
    const std::vector<std::int16_t> out = mixed(5);
    for (std::size_t i = 0; i < 4; ++i) {
        // Frame i holds sample 2 * i of the ramp, so 0, 8000, 16000 and 24000; the 2 * i on out
        // only steps over the right ear's samples.
        EXPECT_NEAR(out[2 * i], static_cast<float>(ramp[2 * i]) / 32768.0f * kVoiceGain * 32767.0f, 0.51f)
            << i;
    }
    // The left sample of the fifth frame, which would read sample 8, one past the ramp's end.
    EXPECT_EQ(out[8], 0);
    EXPECT_EQ(mixer.playing(), 0);
}

TEST_F(Mixer, ARateBetweenSamplesReadsBetweenThem) {
    ASSERT_TRUE(
        mixer.start(ramp.data(), static_cast<std::int32_t>(ramp.size()), voiceGains(0.0f, 1.0f), 0.5f));
    const std::vector<std::int16_t> out = mixed(4);
    for (std::size_t i = 0; i < 4; ++i) {
        // At rate 0.5 frame 1 stands halfway between 0 and 4000 and reads 2000; frame 3 stands
        // between 4000 and 8000 and reads 6000.
        EXPECT_NEAR(out[2 * i], 2000.0f * static_cast<float>(i) / 32768.0f * kVoiceGain * 32767.0f, 0.51f)
            << i;
    }
}

TEST_F(Mixer, EveryVoiceAtFullScaleInPhaseIsLimitedAndOneMoreIsDropped) {
    const std::vector<std::int16_t> loudest(64, -32768);
    for (std::int32_t i = 0; i < kSoundVoices; ++i) {
        ASSERT_TRUE(mixer.start(loudest.data(), 64, voiceGains(0.0f, 1.0f), 1.0f)) << i;
    }
    EXPECT_FALSE(mixer.start(loudest.data(), 64, voiceGains(0.0f, 1.0f), 1.0f));
    EXPECT_EQ(mixer.playing(), kSoundVoices);
    // The sum lies past the knee, so each sample must be louder than the knee and still short of
    // full scale. Both bounds are negative, so louder means smaller.
    for (const std::int16_t sample : mixed(64)) {
        ASSERT_GT(sample, -32767);
        ASSERT_LT(sample, static_cast<std::int16_t>(-32767.0f * kLimiterKnee));
    }
    mixer.stopAll();
    EXPECT_EQ(mixer.playing(), 0);
    EXPECT_TRUE(mixer.start(loudest.data(), 64, voiceGains(0.0f, 1.0f), 1.0f));
}

TEST_F(Mixer, NothingToPlayIsRefused) {
    EXPECT_FALSE(mixer.start(nullptr, 8, voiceGains(0.0f, 1.0f), 1.0f));
    EXPECT_FALSE(mixer.start(ramp.data(), 0, voiceGains(0.0f, 1.0f), 1.0f));
    // At rate 0 a voice would never move on through its samples, and so never come free.
    EXPECT_FALSE(mixer.start(ramp.data(), 8, voiceGains(0.0f, 1.0f), 0.0f));
    EXPECT_EQ(mixer.playing(), 0);
}

// The PDA types about nineteen characters a second, four times as many with SPACE
// held; a tick for each would buzz.
TEST(SoundPacer, KeyTicksComeSparselyAtSlightlyVaryingPitchWhateverTheTypingSpeed) {
    for (const double perSecond : {19.0, 76.0}) {
        SCOPED_TRACE(perSecond);
        // A new pacer for each speed, as the clock below starts again at 10 seconds.
        SoundPacer pacer;
        std::int32_t played = 0;
        // Both start outside the range of rates allowed below, so the first admitted tick sets
        // them.
        float lowest = 2.0f;
        float highest = 0.0f;
        double lastPlayed = -1.0;
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(perSecond * 4.0); ++i) {
            const double now = 10.0 + static_cast<double>(i) / perSecond;
            float rate = 0.0f;
            if (pacer.admit(SoundEffect::KeyTick, now, rate)) {
                EXPECT_TRUE(lastPlayed < 0.0 || now - lastPlayed >= SoundPacer::kTickSpacing) << now;
                lastPlayed = now;
                ++played;
                lowest = std::min(lowest, rate);
                highest = std::max(highest, rate);
            }
        }
        // 20 to 28 ticks in four seconds is one every 0.14 to 0.2 seconds on average, whether 76
        // were offered or 304.
        EXPECT_GE(played, 20) << "still heard as typing over four seconds";
        EXPECT_LE(played, 28) << "no more than about six a second";
        EXPECT_GE(lowest, 0.9f);
        EXPECT_LE(highest, 1.1f);
        EXPECT_GT(highest - lowest, 0.05f) << "not all at one pitch";
    }
}

TEST(SoundPacer, EveryOtherEffectPlaysAsItComesAtItsOwnPitch) {
    SoundPacer pacer;
    float rate = 0.0f;
    // Played first, so that the pacer is already holding ticks back when the other effects come at
    // the same moment.
    ASSERT_TRUE(pacer.admit(SoundEffect::KeyTick, 1.0, rate));
    for (std::int32_t i = 0; i < kSoundEffectCount; ++i) {
        const SoundEffect effect = static_cast<SoundEffect>(i);
        if (effect == SoundEffect::KeyTick) {
            continue;
        }
        SCOPED_TRACE(soundEffectName(effect));
        for (const double now : {1.0, 1.0, 1.01}) {
            // Cleared so that the 1.0 expected below must have been written by admit.
            rate = 0.0f;
            EXPECT_TRUE(pacer.admit(effect, now, rate));
            EXPECT_EQ(rate, 1.0f);
        }
    }
    EXPECT_FALSE(pacer.admit(SoundEffect::KeyTick, 1.01, rate))
        << "other effects leave the ticks' pace alone";
}

} // namespace
} // namespace failsafe
