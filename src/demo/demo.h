#pragma once

#include "demo/demo_file.h"
#include "demo/replay_commands.h"
#include "headless/headless_platform.h"
#include "platform/forwarding_platform.h"
#include "platform/game_keys.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace failsafe {

// Live play written down as a replay script while it happens: for every frame the
// time step the game's clock measured, the keys as the game tested them, and the
// mouse as the game read it. The recorder stands between the game and the real
// platform and hands the game exactly what it writes down, so that failsafe-replay
// plays the script to the same state lines and the same pictures.
class DemoRecorder final : public ForwardingPlatform {
public:
    // out stays the caller's; lines go to it as frames end, and reach it at least
    // once a second of play and whenever the PDA opens, so that a game killed or
    // crashed leaves a demo that replays to within a second of its end. Recording
    // stops, with a comment saying so, before the script would grow past what the
    // runner reads.
    DemoRecorder(Platform& live, std::FILE* out, std::size_t maxBytes = kMaxReplayScriptBytes);
    // The same into a demo file, moved into place at the first flush.
    explicit DemoRecorder(Platform& live, DemoFile& file);

    // Names the data played on (dataHashText), for a replay to compare with its own.
    void noteData(const std::string& dataHash);
    // Ends the script: the frame in progress, then the final state as its last line.
    void finish(const std::string& finalState);
    std::int64_t frameCount() const { return frames; }
    // False once a write or a flush failed; the failure was said on stderr, once.
    bool complete() const { return !failed; }
    // Says that the demo is incomplete, and why; only the first failure is said.
    void fail(const std::string& why);

    bool keyDown(std::int32_t virtualKey) override;
    MouseReading readMouse() override;
    std::int64_t counterValue() override;
    void drainEvents() override;
    // The PDA opening lets the pointer go: a moment worth keeping should the game die.
    void setMouseInUse(bool inUse) override;

private:
    // What the game was given in one frame.
    struct FrameInput {
        std::array<bool, kGameKeyCount> keys{};
        bool clockRead = false;
        std::int64_t clockFrom = 0; // the count at the previous mark
        std::int64_t clockTo = 0;   // the count this frame's step was measured at
        bool mouseRead = false;
        std::int32_t motion = 0;
        bool button = false;
    };

    void beginFrame();
    void endFrame();
    std::int64_t replayTicks(const FrameInput& frame) const;
    void writePendingFrames();
    void write(const std::string& text);
    void stopRecording();
    void flush();

    std::FILE* out;
    DemoFile* file = nullptr;
    bool failed = false;
    std::int64_t lastFlushCount = 0;
    bool flushedOnce = false;
    FrameInput current{};
    bool frameOpen = false;
    std::int64_t lastCount = 0;
    std::int64_t frames = 0;
    // What the script says so far, so that only changes are written.
    std::array<bool, kGameKeyCount> writtenKeys{};
    bool writtenButton = false;
    std::int64_t writtenTicks = -1;
    std::int64_t frequency = 0;
    std::size_t byteLimit;
    std::size_t bytesWritten = 0;
    bool full = false;
    std::int64_t pendingFrames = 0;
};

// A recorded script played on a real screen: the script gives the keys, the mouse and
// the clock, paced to the real clock; the player's F12 and the window's own keys
// (Alt+Enter) still work. When the script runs out, F12 reads as held.
class DemoPlayer final : public ForwardingPlatform {
public:
    // Without realTime the frames follow each other at once (for tests).
    DemoPlayer(Platform& screen, std::vector<ReplayCommand> commands, bool realTime = true);

    bool finished() const { return scriptEnded; }
    // True once the player's F12 (or a quit request) ended the playback early.
    bool endedByPlayer() const { return playerEnded; }
    std::int64_t frameCount() const { return frames; }

    bool keyDown(std::int32_t virtualKey) override;
    MouseReading readMouse() override { return script.readMouse(); }
    std::int64_t counterFrequency() override { return script.counterFrequency(); }
    std::int64_t counterValue() override { return script.counterValue(); }
    // The player's mouse is never read, so a window lets the pointer go throughout.
    void setMouseInUse(bool) override { inner.setMouseInUse(false); }
    void drainEvents() override;

private:
    void advanceScript();
    void keepToRealTime();

    HeadlessPlatform script;
    std::vector<ReplayCommand> commands;
    std::size_t next = 0;
    std::int32_t framesLeft = 0;
    double frameTime = kDefaultReplayFrameTime;
    std::int64_t frames = 0;
    bool scriptEnded = false;
    bool playerEnded = false;
    bool realTime = true;
    bool pacing = false;
    std::int64_t realStart = 0;
    std::int64_t scriptStart = 0;
};

} // namespace failsafe
