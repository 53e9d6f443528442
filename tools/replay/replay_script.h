#pragma once

#include "demo/replay_commands.h"
#include "headless/headless_platform.h"
#include "platform/data_folder.h"
#include "shell/game.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace failsafe {

struct ReplayOptions {
    std::string shotFolder; // empty: shot lines write nothing
    bool timedemo = false;
    DataFolder data{kDataFolderName};
    RenderShape shape{}; // the picture's render scale and aspect; the state lines never change with it
};

// The real game on a headless platform, advanced one script command at a time.
class ReplaySession {
public:
    static constexpr double kDefaultFrameTime = kDefaultReplayFrameTime;

    ReplaySession();
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    // The game starts on a counter of the given rate.
    bool start(const DataFolder& data, std::int64_t counterFrequency = HeadlessPlatform::kFrequency,
               const RenderShape& shape = {});
    // False when the command could not be carried out (a screenshot not written).
    bool execute(const ReplayCommand& command, const ReplayOptions& options, std::FILE* out);

    bool ended() const { return gameEnded; }
    std::int64_t frameCount() const { return frames; }
    std::string stateLine() const;
    // "sounds frame=N" and every effect the game played since the last such line,
    // as " NAME@X,Y" with the map position or the square it came from.
    std::string takeSoundsLine();
    const HeadlessPlatform& platform() const { return host; }
    // The running game, for checks beyond the state line; null when it could not start.
    const Game* currentGame() const { return game.get(); }

private:
    void runFrames(std::int32_t count);
    void collectPlayedSounds();
    bool writeShot(const std::string& folder, const std::string& name) const;

    HeadlessPlatform host;
    std::unique_ptr<Game> game;
    double frameTime = kDefaultFrameTime;
    std::int64_t frames = 0;
    bool gameEnded = false;
    std::string playedSinceLastLine;
};

// What the runner exits with when a recording's final line names another state than
// the replay ends in.
inline constexpr int kOtherEndExitCode = 3;

// Runs the commands and prints the state lines to out. The exit code: 0, also when
// the game cannot start (it says so on stderr, as the game does); 1 when a shot
// cannot be written; kOtherEndExitCode when the replay does not end in the state of
// the script's final line (said on stderr, as a match is).
int runReplay(const std::vector<ReplayCommand>& commands, const ReplayOptions& options, std::FILE* out);

} // namespace failsafe
