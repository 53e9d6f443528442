#include "committed_game.h"
#include "replay/replay_script.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace failsafe::bench {
namespace {

// The committed mission played by the headless runner; the time reported is the
// average frame (update, render and copy to the display), start-up left out.
void BM_MissionFrame(benchmark::State& state) {
    std::vector<ReplayCommand> commands;
    std::string error;
    if (!loadReplayScript(FAILSAFE_SOURCE_DIR "/tests/replay/mission.txt", commands, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::FILE* discard = std::fopen("/dev/null", "w");
    const ReplayOptions options;
    for (auto _ : state) {
        ReplaySession session;
        if (!session.start(DataFolder(FAILSAFE_SOURCE_DIR "/data"))) {
            state.SkipWithError("cannot start the game on the committed data folder");
            break;
        }
        const auto began = std::chrono::steady_clock::now();
        for (const ReplayCommand& command : commands) {
            if (session.ended()) {
                break;
            }
            session.execute(command, options, discard);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - began;
        state.SetIterationTime(elapsed.count() / static_cast<double>(session.frameCount()));
    }
    if (discard != nullptr) {
        std::fclose(discard);
    }
}
BENCHMARK(BM_MissionFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace failsafe::bench
