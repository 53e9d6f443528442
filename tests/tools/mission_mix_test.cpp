// The committed mission heard through the desktop's mixer: every effect the game
// plays (what the runner's sounds lines list), at the frame it is played, from the
// committed data's WAVs, paced and mixed as SdlAudio does. The worst pile-up the
// mission makes (switch, alarm, explosion and radio together) must not clip.

#include "platform/sound_mix.h"
#include "replay/replay_script.h"
#include "support/fixtures.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace failsafe {
namespace {

const std::string kSourceDir = FAILSAFE_SOURCE_DIR;

// The samples of a WAV as the data generator writes it: a 44-byte header, then
// 16-bit mono PCM.
std::vector<std::int16_t> readEffect(const std::string& path) {
    const std::vector<std::uint8_t> bytes = test::readFile(path);
    if (bytes.size() < 44 || std::string(bytes.begin() + 36, bytes.begin() + 40) != "data") {
        ADD_FAILURE() << path << " is not the generator's WAV";
        return {};
    }
    std::vector<std::int16_t> samples((bytes.size() - 44) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8);
    }
    return samples;
}

struct MixFigures {
    std::int32_t effects = 0; // played by the game
    std::int32_t started = 0; // given a voice
    std::int64_t samples = 0; // of both ears
    std::int64_t clipped = 0; // at full scale
    std::int64_t limited = 0; // bent by the limiter
    std::int32_t loudest = 0; // of any sample
    std::int32_t soundsLineEffects = 0;
};

class MissionMix {
public:
    MissionMix() {
        for (std::size_t i = 0; i < effects.size(); ++i) {
            effects[i] = readEffect(kSourceDir + "/data/sounds/" + kSoundEffectNames[i] + ".wav");
        }
    }
    ~MissionMix() {
        if (sink != nullptr) {
            std::fclose(sink);
        }
    }
    MissionMix(const MissionMix&) = delete;
    MissionMix& operator=(const MissionMix&) = delete;

    MixFigures run() {
        std::vector<ReplayCommand> commands;
        std::string error;
        if (!loadReplayScript(kSourceDir + "/tests/replay/mission.txt", commands, error)) {
            ADD_FAILURE() << error;
            return figures;
        }
        if (!session.start(DataFolder(kSourceDir + "/data"))) {
            ADD_FAILURE() << "the game did not start";
            return figures;
        }
        for (ReplayCommand command : commands) {
            if (command.op == ReplayOp::FrameTime) {
                frameTime = command.seconds;
            }
            if (command.op != ReplayOp::Frames) {
                session.execute(command, options, nowhere());
                continue;
            }
            // One frame at a time, so that each effect starts at its own frame.
            const std::int32_t frames = command.amount;
            command.amount = 1;
            for (std::int32_t i = 0; i < frames && !session.ended(); ++i) {
                session.execute(command, options, nowhere());
                seconds += frameTime;
                playFrame();
            }
        }
        mixUntil(seconds + 3.0); // the last effects ring out
        countSoundsLine(session.takeSoundsLine());
        return figures;
    }

private:
    std::FILE* nowhere() {
        if (sink == nullptr) {
            sink = std::tmpfile();
        }
        return sink;
    }

    void playFrame() {
        mixUntil(seconds);
        const SoundCues& cues = session.currentGame()->soundCues;
        for (std::int32_t i = 0; i < cues.playedCount(); ++i) {
            const PlayedSound& sound = cues.played(i);
            ++figures.effects;
            float rate = 1.0f;
            if (!pacer.admit(sound.effect, seconds, rate)) {
                continue;
            }
            const std::vector<std::int16_t>& samples = effects[static_cast<std::size_t>(sound.effect)];
            figures.started += mixer.start(samples.data(), static_cast<std::int32_t>(samples.size()),
                                           voiceGains(sound.placement.pan, sound.placement.volume), rate);
        }
    }

    void mixUntil(double until) {
        const std::int64_t end = static_cast<std::int64_t>(until * kSoundSampleRate);
        while (mixed < end) {
            const std::int32_t count = static_cast<std::int32_t>(std::min<std::int64_t>(512, end - mixed));
            mixer.mix(buffer.data(), count);
            for (std::int32_t i = 0; i < 2 * count; ++i) {
                const std::int32_t size =
                    std::abs(static_cast<std::int32_t>(buffer[static_cast<std::size_t>(i)]));
                figures.clipped += size >= 32767;
                figures.limited += size > static_cast<std::int32_t>(kLimiterKnee * 32767.0f + 0.5f);
                figures.loudest = std::max(figures.loudest, size);
            }
            figures.samples += 2 * count;
            mixed += count;
        }
    }

    // The runner's own list of what was played, to hold the mix to the same effects.
    void countSoundsLine(const std::string& line) {
        for (const char c : line) {
            figures.soundsLineEffects += c == '@';
        }
    }

    std::array<std::vector<std::int16_t>, kSoundEffectCount> effects;
    ReplaySession session;
    ReplayOptions options;
    SoundMixer mixer;
    SoundPacer pacer;
    std::array<std::int16_t, 1024> buffer{};
    std::FILE* sink = nullptr;
    double frameTime = ReplaySession::kDefaultFrameTime;
    double seconds = 0.0;
    std::int64_t mixed = 0;
    MixFigures figures;
};

TEST(MissionMix, TheWholeMissionMixesWithoutAClippedSampleAndTheLimiterRarelyWorks) {
    MissionMix mission;
    const MixFigures figures = mission.run();
    std::printf("mission mix: %d effects played, %d started, %lld samples, %lld clipped, %lld limited, "
                "loudest %d\n",
                figures.effects, figures.started, static_cast<long long>(figures.samples),
                static_cast<long long>(figures.clipped), static_cast<long long>(figures.limited),
                figures.loudest);
    EXPECT_EQ(figures.soundsLineEffects, figures.effects) << "the mix hears what the sounds lines list";
    EXPECT_GT(figures.effects, 150);
    EXPECT_GT(figures.samples, 2 * 90 * kSoundSampleRate) << "the mission runs about 97 seconds";
    EXPECT_EQ(figures.clipped, 0);
    // Headroom, not the limiter, keeps the mission clean: the limiter only rounds off
    // its rare pile-ups.
    EXPECT_LT(figures.limited, figures.samples / 1000);
    EXPECT_GT(figures.loudest, 8000) << "and the mix is not simply quiet";
}

} // namespace
} // namespace failsafe
