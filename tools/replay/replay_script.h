#pragma once

#include "platform/data_folder.h"
#include "platform/headless_platform.h"
#include "shell/game.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace failsafe {

enum class ReplayOp { FrameTime, Keys, Mouse, Button, Frames, Shot, State, Sounds, Clock };

inline constexpr std::int32_t kMaxReplayKeys = 16;
// An hour, far beyond the 1/30 second a frame is cut to. Longer steps only add up to
// overflow in the virtual counter.
inline constexpr double kMaxReplayFrameTime = 3600.0;

// One line of a replay script.
struct ReplayCommand {
    ReplayOp op = ReplayOp::State;
    std::int32_t line = 0;
    double seconds = 0.0;                            // FrameTime
    std::array<std::int32_t, kMaxReplayKeys> keys{}; // Keys: virtual-key codes
    std::int32_t keyCount = 0;
    std::int32_t amount = 0; // Mouse: motion; Frames: how many
    bool down = false;       // Button
    std::int64_t rate = 0;   // Clock: counter ticks per second
    std::string name;        // Shot
};

// Reads one line. False with a message when it is not a command; a blank or
// comment-only line is true with isCommand false.
bool parseReplayLine(const std::string& text, std::int32_t lineNumber, ReplayCommand& command,
                     bool& isCommand, std::string& error);

// The whole script; on the first bad line, false with "SCRIPT:LINE: message".
bool parseReplayScript(const std::string& text, const std::string& scriptName,
                       std::vector<ReplayCommand>& commands, std::string& error);
// A recorded demo writes a line or two per frame, some 5 MB an hour at 60 frames a
// second; a longer file is refused rather than read into memory whole.
inline constexpr std::size_t kMaxReplayScriptBytes = std::size_t{32} << 20;
// The script file: a regular file of at most kMaxReplayScriptBytes. False with the
// reason when it is not one, cannot be read, or has a bad line.
bool loadReplayScript(const std::string& path, std::vector<ReplayCommand>& commands, std::string& error);

// The counter rate the script asks for with clock, or the runner's own.
std::int64_t scriptClockRate(const std::vector<ReplayCommand>& commands);

struct ReplayOptions {
    std::string shotFolder; // empty: shot lines write nothing
    bool timedemo = false;
    DataFolder data{kDataFolderName};
};

// The real game on a headless platform, advanced one script command at a time.
class ReplaySession {
public:
    static constexpr double kDefaultFrameTime = 1.0 / 60.0;

    ReplaySession();
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    // The game starts on a counter of the given rate.
    bool start(const DataFolder& data, std::int64_t counterFrequency = HeadlessPlatform::kFrequency);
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

// Carries out a command that sets the input or the frame time (dt, keys, mouse,
// button); false for any other command.
bool applyInputCommand(const ReplayCommand& command, HeadlessPlatform& host, double& frameTime);

// The state line of a game after so many frames; only the frame count when there is
// no game.
std::string gameStateLine(const Game* game, std::int64_t frames);

// Runs the commands and prints the state lines to out. The exit code: 0, also when
// the game cannot start (it says so on stderr, as the game does); 1 when a shot
// cannot be written.
int runReplay(const std::vector<ReplayCommand>& commands, const ReplayOptions& options, std::FILE* out);

} // namespace failsafe
