#include "committed_game.h"
#include "render/renderer.h"
#include "shell/sound_cues.h"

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

} // namespace
} // namespace failsafe::bench
