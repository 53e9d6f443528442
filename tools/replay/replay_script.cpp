/*
 * Plays a list of parsed commands on the real game without a window and reports its state as text.
 * runReplay sets the order: create the shot folder, start the session, execute commands until one
 * fails or the game ends, then print the last state line and compare it with the recording. Input
 * commands only change the host or the frame time; the game itself advances in runFrames alone.
 */
#include "replay/replay_script.h"

#include "demo/script_input.h"
#include "demo/state_line.h"
#include "platform/game_keys.h"
#include "png/png_writer.h"
#include "shell/startup.h"
#include "world/world.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace failsafe {

ReplaySession::ReplaySession() = default;
ReplaySession::~ReplaySession() = default;

bool ReplaySession::start(const DataFolder& data, std::int64_t counterFrequency, const RenderShape& shape) {
    // Set before startGame, so that the game starts on a counter that already has its final rate.
    host.setCounterFrequency(counterFrequency);
    game = startGame(host, data, shape);
    // A game that could not start counts as ended, which keeps runFrames from stepping a null
    // pointer.
    gameEnded = game == nullptr;
    return !gameEnded;
}

bool ReplaySession::execute(const ReplayCommand& command, const ReplayOptions& options, std::FILE* out) {
    switch (command.op) {
    case ReplayOp::FrameTime:
    case ReplayOp::Keys:
    case ReplayOp::Mouse:
    case ReplayOp::Button:
        return applyInputCommand(command, host, frameTime);
    case ReplayOp::Frames:
        runFrames(command.amount);
        return true;
    case ReplayOp::Shot:
        // Without a shot folder the command succeeds and writes nothing, so the same script runs
        // either way.
        return options.shotFolder.empty() || writeShot(options.shotFolder, command.name);
    case ReplayOp::State:
        std::fprintf(out, "%s\n", stateLine().c_str());
        return true;
    case ReplayOp::Sounds:
        std::fprintf(out, "%s\n", takeSoundsLine().c_str());
        return true;
    case ReplayOp::Clock:
        // Taken before the game started.
        return true;
    case ReplayOp::Data:
    case ReplayOp::Final:
        // Compared before and after the replay.
        return true;
    }
    return true;
}

// Stops early when the game ends, and the ending frame is counted: if 10 frames are asked for and
// the 4th ends the game, the counter rises by 4.
void ReplaySession::runFrames(std::int32_t count) {
    for (std::int32_t i = 0; i < count && !gameEnded; ++i) {
        // The clock moves first, so that the step sees this frame's time as elapsed.
        host.advanceSeconds(frameTime);
        ++frames;
        const bool running = stepGame(*game);
        collectPlayedSounds();
        if (!running) {
            gameEnded = true;
        }
    }
}

// Appends the whole cue list on each call, so it must run exactly once per stepped frame.
void ReplaySession::collectPlayedSounds() {
    const SoundCues& cues = game->soundCues;
    for (std::int32_t i = 0; i < cues.playedCount(); ++i) {
        const PlayedSound& sound = cues.played(i);
        char entry[96];
        // Nine significant digits are enough to tell any two floats apart.
        std::snprintf(entry, sizeof entry, " %s@%.9g,%.9g", soundEffectName(sound.effect),
                      static_cast<double>(sound.where.x), static_cast<double>(sound.where.y));
        playedSinceLastLine += entry;
    }
}

std::string ReplaySession::takeSoundsLine() {
    std::string line = "sounds frame=" + std::to_string(frames) + playedSinceLastLine;
    // Starts the next line empty; with no sound since then it reads just "sounds frame=N".
    playedSinceLastLine.clear();
    return line;
}

bool ReplaySession::writeShot(const std::string& folder, const std::string& name) const {
    const PictureSize& size = host.display().size();
    // Three bytes a pixel: 320 x 240 needs 230400. The cast comes first so that the product is
    // computed in size_t.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size.pixels()) * 3);
    host.display().captureRgb(rgb.data());
    return writePngRgb((std::filesystem::path(folder) / (name + ".png")).string(), rgb.data(), size.width,
                       size.height);
}

std::string ReplaySession::stateLine() const {
    return gameStateLine(game.get(), frames);
}

int runReplay(const std::vector<ReplayCommand>& commands, const ReplayOptions& options, std::FILE* out) {
    if (!options.shotFolder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.shotFolder, error);
        if (error) {
            std::fprintf(stderr, "cannot create %s: %s\n", options.shotFolder.c_str(),
                         error.message().c_str());
            return 1;
        }
    }
    auto session = std::make_unique<ReplaySession>();
    if (!session->start(options.data, scriptClockRate(commands), options.shape)) {
        return 0;
    }
    const auto began = std::chrono::steady_clock::now();
    int exitCode = 0;
    for (const ReplayCommand& command : commands) {
        // Checked before every command, so state and shot lines after the ending frame are skipped
        // too.
        if (session->ended()) {
            break;
        }
        if (!session->execute(command, options, out)) {
            exitCode = 1;
            break;
        }
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - began;
    std::string last = session->stateLine();
    if (options.timedemo) {
        const double seconds = wall.count();
        // 600 frames in 4 seconds give fps=150.0. The time includes writing shots and printing
        // lines.
        const double fps = seconds > 0.0 ? static_cast<double>(session->frameCount()) / seconds : 0.0;
        char figure[64];
        std::snprintf(figure, sizeof figure, " fps=%.1f", fps);
        last += figure;
    }
    std::fprintf(out, "%s\n", last.c_str());
    std::string said;
    // Takes a fresh state line, because last may carry the fps figure, which differs from run to
    // run.
    const bool asRecorded = endsAsRecorded(commands, session->stateLine(), said);
    if (!said.empty()) {
        std::fprintf(stderr, "%s\n", said.c_str());
    }
    // A failed command keeps its exit code 1 even when the end state differs as well.
    if (exitCode == 0 && !asRecorded) {
        exitCode = kOtherEndExitCode;
    }
    return exitCode;
}

} // namespace failsafe
