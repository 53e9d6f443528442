#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace failsafe {

enum class ReplayOp { FrameTime, Keys, Mouse, Button, Frames, Shot, State, Sounds, Clock, Data, Final };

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
    std::string name;        // Shot: the picture's name; Data: the data's hash; Final: the state line
};

// Reads one line. False with a message when it is not a command; a blank or
// comment-only line is true with isCommand false.
bool parseReplayLine(const std::string& text, std::int32_t lineNumber, ReplayCommand& command,
                     bool& isCommand, std::string& error);

// One line for each command a script may hold, for a usage text.
std::string replayCommandLines();

// The whole script; on the first bad line, false with "SCRIPT:LINE: message".
bool parseReplayScript(const std::string& text, const std::string& scriptName,
                       std::vector<ReplayCommand>& commands, std::string& error);
// A recorded demo writes a line or two per frame, some 5 MB an hour at 60 frames a
// second; a longer file is refused rather than read into memory whole.
inline constexpr std::size_t kMaxReplayScriptBytes = std::size_t{32} << 20;
// The script file: a regular file of at most kMaxReplayScriptBytes. False with the
// reason when it is not one, cannot be read, or has a bad line.
bool loadReplayScript(const std::string& path, std::vector<ReplayCommand>& commands, std::string& error);
// The same, with what a replay should know of a recording (one with a data line) in
// warnings: that it ends without its final line, or that its last line was cut
// (that line is left out, since a cut "keys W SPACE" reads as another command).
bool loadReplayScript(const std::string& path, std::vector<ReplayCommand>& commands, std::string& error,
                      std::vector<std::string>& warnings);

// The counter rate the script asks for with clock, or the runner's own.
std::int64_t scriptClockRate(const std::vector<ReplayCommand>& commands);
// The script's command of that kind (the last, for final), or null.
const ReplayCommand* findReplayCommand(const std::vector<ReplayCommand>& commands, ReplayOp op);
// Whether a replay that ended in the state line `replayed` ended where the script's
// final line says the recording did, with what to say about it in said ("the replay
// ends in the recorded state (line N)", or both states when they differ); true and
// nothing said when the script has no final line.
bool endsAsRecorded(const std::vector<ReplayCommand>& commands, const std::string& replayed,
                    std::string& said);
// "LINE: recorded on other data ..." when the script names other data than dataHash
// (dataHashText), for the caller to put its name before; empty when it does not.
std::string otherDataWarning(const std::vector<ReplayCommand>& commands, const std::string& dataHash);

// The frame time a script starts with until a dt line sets another.
inline constexpr double kDefaultReplayFrameTime = 1.0 / 60.0;

} // namespace failsafe
