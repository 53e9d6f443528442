#include "committed_game.h"
#include "replay/replay_script.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace failsafe::bench {
namespace {

// The processor time of this thread, so that a busy machine's other programs do not
// count toward a frame.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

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
        const double began = threadSeconds();
        for (const ReplayCommand& command : commands) {
            if (session.ended()) {
                break;
            }
            session.execute(command, options, discard);
        }
        state.SetIterationTime((threadSeconds() - began) / static_cast<double>(session.frameCount()));
    }
    if (discard != nullptr) {
        std::fclose(discard);
    }
}
BENCHMARK(BM_MissionFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace failsafe::bench
