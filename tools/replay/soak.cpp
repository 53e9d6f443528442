/*
 * Plays a game session on seeded random input, one frame at a time, and turns the result into an
 * outcome, a printed line and an exit code. The mode the game is in when a span runs out steers
 * the next span, so input and game state feed each other. The checker has to be built after the
 * session starts and before the first frame, since it takes its reference then.
 */
#include "replay/soak.h"

#include <memory>

namespace failsafe {

SoakOutcome runSoak(std::uint64_t seed, std::int64_t frames, const DataFolder& data) {
    SoakOutcome outcome;
    auto session = std::make_unique<ReplaySession>();
    if (!session->start(data)) {
        outcome.failure = "the game could not start";
        outcome.finalState = session->stateLine();
        return outcome;
    }
    const Game& game = *session->currentGame();
    SoakChecker checker(game);
    SoakRandom random(seed);
    const ReplayOptions options;
    ReplayCommand oneFrame;
    oneFrame.op = ReplayOp::Frames;
    oneFrame.amount = 1;
    ReplayCommand motion;
    motion.op = ReplayOp::Mouse;
    InputSpan span;
    span.frames = 0;
    std::int64_t played = 0;
    while (session->frameCount() < frames) {
        if (span.frames == 0) {
            span = randomSpan(random, game.mode);
            // Sent once per span, whereas the mouse motion is sent again before each frame.
            session->execute(span.keys, options, nullptr);
            session->execute(span.button, options, nullptr);
            session->execute(span.frameTime, options, nullptr);
            motion.amount = span.mousePerFrame;
        }
        --span.frames;
        session->execute(motion, options, nullptr);
        // Copied before the frame runs, because game refers to the live game and its mode may
        // change during the frame.
        const GameMode modeBefore = game.mode;
        session->execute(oneFrame, options, nullptr);
        std::string failure;
        if (session->ended()) {
            failure = "the game ended, though F12 was never held";
        }
        // An ended session already has its failure text, so the checker is skipped and cannot
        // replace it.
        if (!failure.empty() || !checker.check(game, modeBefore, failure)) {
            outcome.failure = "frame " + std::to_string(session->frameCount()) + ": " + failure;
            break;
        }
        played += worldMovedIn(modeBefore, game.mode) ? 1 : 0;
    }
    outcome.framesRun = session->frameCount();
    outcome.passed = outcome.failure.empty();
    char figures[96];
    // Nine significant digits are enough to tell any two float values apart.
    std::snprintf(figures, sizeof figures, " edge=%.9g played=%lld",
                  static_cast<double>(checker.nearestEdge()), static_cast<long long>(played));
    outcome.finalState = session->stateLine() + figures;
    return outcome;
}

int runSoakCommand(std::uint64_t seed, std::int64_t frames, const DataFolder& data, std::FILE* out,
                   std::FILE* err) {
    const SoakOutcome outcome = runSoak(seed, frames, data);
    if (!outcome.passed) {
        std::fprintf(err, "soak failed: %s\nlast state: %s\n", outcome.failure.c_str(),
                     outcome.finalState.c_str());
        return 1;
    }
    std::fprintf(out, "%s soak=ok\n", outcome.finalState.c_str());
    return 0;
}

} // namespace failsafe
