#include "committed_game.h"
#include "platform/sound_mix.h"
#include "render/renderer.h"
#include "shell/sound_cues.h"

#include <array>
#include <vector>

namespace failsafe::bench {
namespace {

// The sound stage of one frame at its busiest: every creature of the level within
// growling range and closing in, and a full event list placed and played. Compare
// with BM_RenderFrame, the frame it rides on.
void BM_SoundCuesOfAFullFrame(benchmark::State& state) {
    CommittedGame committed;
    if (!committed.start(state)) {
        return;
    }
    World& world = committed.world();
    const Placement eye = kStartView;
    GameEventList full;
    for (std::int32_t i = 0; i < GameEventList::kCapacity; ++i) {
        const GameEvent event =
            static_cast<GameEvent>(i % (static_cast<std::int32_t>(GameEvent::SelfDestruct) + 1));
        full.add(event, Vec2{eye.position.x + static_cast<float>(i % 9) - 4.0f, eye.position.y - 3.0f});
    }
    SoundCues cues;
    float ahead = 9.0f;
    for (auto _ : state) {
        // Every creature a little nearer each frame, so that each one counts down.
        ahead = ahead > 2.0f ? ahead - 0.01f : 9.0f;
        for (std::int32_t k = 1; k < world.actorCount; ++k) {
            committed.placeMonster(k, eye, ahead, static_cast<float>(k % 5) - 2.0f);
        }
        world.events = full;
        cues.listenToCreatures(world, eye.position, 1.0f / 60.0f);
        cues.play(world.events, eye.position, eye.angle, committed.platform);
        committed.platform.clearSoundCalls();
        benchmark::DoNotOptimize(cues.playedCount());
    }
}
BENCHMARK(BM_SoundCuesOfAFullFrame)->Unit(benchmark::kMicrosecond);

// One mixing buffer of the desktop's audio thread (512 frames, 23 ms of sound) with
// every voice busy, half of them off their own pitch: it must take a small part of
// the 23 ms it fills.
void BM_MixABufferOfEveryVoice(benchmark::State& state) {
    std::vector<std::int16_t> effect(22050);
    for (std::size_t i = 0; i < effect.size(); ++i) {
        effect[i] = static_cast<std::int16_t>((i * 7919 % 65536) - 32768);
    }
    SoundMixer mixer;
    std::array<std::int16_t, 512 * 2> stereo{};
    for (auto _ : state) {
        while (mixer.playing() < kSoundVoices) {
            const std::int32_t voice = mixer.playing();
            mixer.start(effect.data(), static_cast<std::int32_t>(effect.size()),
                        voiceGains(static_cast<float>(voice % 5) * 0.5f - 1.0f, 1.0f),
                        voice % 2 == 0 ? 1.0f : 1.06f);
        }
        mixer.mix(stereo.data(), 512);
        benchmark::DoNotOptimize(stereo.data());
    }
}
BENCHMARK(BM_MixABufferOfEveryVoice)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace failsafe::bench
