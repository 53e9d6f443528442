#include "demo/demo.h"

#include "demo/script_input.h"
#include "shell/frame_clock.h"
#include "shell/game.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace failsafe {

namespace {

constexpr std::int64_t kNanosecond = 1'000'000'000;
// The longest a playback waits without looking at the window: a 60 Hz frame's time.
constexpr std::int64_t kWaitSliceNanoseconds = kNanosecond / 60;
// Room kept for what closes a script: its last frames line and the final state.
constexpr std::size_t kClosingBytes = 1024;
// How far from the measured count a step is searched for: a live counter past 2^53
// (a nanosecond clock after 104 days) loses its last bits in the game's doubles.
constexpr std::int64_t kStepSearchReach = 64;

// The step the game takes in the runner, where the counter starts at 0.
float replayedStep(std::int64_t ticks, std::int64_t frequency) {
    return frameTimeOf(FrameClock::secondsBetween(0, ticks, frequency));
}

// What the runner turns a dt into: its seconds times the rate, rounded.
std::int64_t runnerTicks(const char* seconds, std::int64_t frequency) {
    return std::llround(std::strtod(seconds, nullptr) * static_cast<double>(frequency));
}

// The fewest digits of seconds that the runner reads back to exactly ticks.
std::string secondsText(std::int64_t ticks, std::int64_t frequency) {
    char text[64];
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits,
                      static_cast<double>(ticks) / static_cast<double>(frequency));
        if (runnerTicks(text, frequency) == ticks) {
            break;
        }
    }
    return text;
}

} // namespace

DemoRecorder::DemoRecorder(Platform& livePlatform, std::FILE* output, std::size_t maxBytes)
    : ForwardingPlatform(livePlatform), out(output), frequency(livePlatform.counterFrequency()),
      byteLimit(maxBytes) {
    write("# Recorded with failsafe --record; play it with failsafe-replay or failsafe --play.\n");
    // The runner counts at the live rate, so that every step is a whole count of it.
    if (frequency > 0) {
        write("clock " + std::to_string(frequency) + "\n");
    }
}

DemoRecorder::DemoRecorder(Platform& livePlatform, DemoFile& demoFile)
    : DemoRecorder(livePlatform, demoFile.stream()) {
    file = &demoFile;
}

void DemoRecorder::noteData(const std::string& dataHash) {
    write("data " + dataHash + "\n");
}

void DemoRecorder::write(const std::string& text) {
    if (failed) {
        return;
    }
    errno = 0;
    if (std::fputs(text.c_str(), out) == EOF) {
        fail(errno != 0 ? std::strerror(errno) : "a write did not go through");
    }
    bytesWritten += text.size();
}

void DemoRecorder::fail(const std::string& why) {
    if (failed) {
        return;
    }
    failed = true;
    const std::string demo = file != nullptr ? "the demo " + file->name() : std::string("the demo");
    std::fprintf(stderr, "%s is incomplete: %s\n", demo.c_str(), why.c_str());
}

// The frames so far go out whole; the first flush also puts the file in place.
void DemoRecorder::flush() {
    writePendingFrames();
    if (failed) {
        return;
    }
    errno = 0;
    if (std::fflush(out) != 0) {
        fail(errno != 0 ? std::strerror(errno) : "a write did not go through");
        return;
    }
    std::string why;
    if (file != nullptr && !file->place(why)) {
        fail(why);
    }
    lastFlushCount = lastCount;
    flushedOnce = true;
}

void DemoRecorder::setMouseInUse(bool inUse) {
    inner.setMouseInUse(inUse);
    if (!inUse && frameOpen) {
        flush();
    }
}

// The frames so far stay a whole script; what follows is not written.
void DemoRecorder::stopRecording() {
    writePendingFrames();
    write("# recording stopped before frame " + std::to_string(frames) + ": a script holds at most " +
          std::to_string(byteLimit) + " bytes\n");
    flush();
    std::fprintf(stderr, "demo full: recording stopped before frame %" PRId64 "\n", frames);
    full = true;
}

bool DemoRecorder::keyDown(std::int32_t virtualKey) {
    const std::int32_t key = gameKeyIndexOf(virtualKey);
    if (!frameOpen || key < 0) {
        return inner.keyDown(virtualKey);
    }
    return current.keys[key];
}

MouseReading DemoRecorder::readMouse() {
    const MouseReading reading = inner.readMouse();
    // The game reads the mouse at most once a frame; the read at start-up only
    // empties what was gathered before, and the runner's starts empty too.
    if (frameOpen && !current.mouseRead) {
        current.mouseRead = true;
        current.motion = reading.motionX;
        current.button = reading.firstButton;
    }
    return reading;
}

std::int64_t DemoRecorder::counterValue() {
    const std::int64_t count = inner.counterValue();
    // The first read of a frame is the one its step is measured at; the last read
    // before it is the previous frame's mark (or the clock's start).
    if (frameOpen && !current.clockRead) {
        current.clockRead = true;
        current.clockFrom = lastCount;
        current.clockTo = count;
    }
    lastCount = count;
    return count;
}

void DemoRecorder::drainEvents() {
    inner.drainEvents();
    if (frameOpen) {
        endFrame();
    }
    beginFrame();
}

// Keys change only while events are drained, so one look per frame is what every
// test of the frame sees.
void DemoRecorder::beginFrame() {
    current = FrameInput{};
    for (std::int32_t key = 0; key < kGameKeyCount; ++key) {
        current.keys[key] = inner.keyDown(kGameKeys[key].virtualKey);
    }
    frameOpen = true;
    ++frames;
}

void DemoRecorder::endFrame() {
    frameOpen = false;
    if (full) {
        return;
    }
    std::string lines;
    if (current.keys != writtenKeys) {
        lines += "keys";
        for (std::int32_t key = 0; key < kGameKeyCount; ++key) {
            if (current.keys[key]) {
                lines.append(" ").append(kGameKeys[key].name);
            }
        }
        lines += "\n";
        writtenKeys = current.keys;
    }
    if (current.mouseRead && current.button != writtenButton) {
        lines += current.button ? "button down\n" : "button up\n";
        writtenButton = current.button;
    }
    if (current.mouseRead && current.motion != 0) {
        lines += "mouse " + std::to_string(current.motion) + "\n";
    }
    const std::int64_t ticks = current.clockRead ? replayTicks(current) : writtenTicks;
    if (ticks != writtenTicks && ticks >= 0) {
        lines += "dt " + secondsText(ticks, frequency) + "\n";
        writtenTicks = ticks;
    }
    if (!lines.empty()) {
        if (bytesWritten + lines.size() + kClosingBytes > byteLimit) {
            stopRecording();
            return;
        }
        writePendingFrames();
        write(lines);
    }
    ++pendingFrames;
    if (!flushedOnce || lastCount - lastFlushCount >= frequency) {
        flush();
    }
}

// The runner's count that gives the very step the game took: the measured count,
// unless the game's doubles rounded it.
std::int64_t DemoRecorder::replayTicks(const FrameInput& frame) const {
    const double seconds = FrameClock::secondsBetween(frame.clockFrom, frame.clockTo, frequency);
    // The game never steps more than 1/30 second, so a longer pause is written as one
    // second: it makes the same step and stays far inside what a script may hold.
    if (seconds > 1.0) {
        return frequency;
    }
    if (seconds <= 0.0) {
        return 0;
    }
    const float step = frameTimeOf(seconds);
    const std::int64_t measured = frame.clockTo - frame.clockFrom;
    for (std::int64_t offset = 0; offset <= kStepSearchReach; ++offset) {
        if (replayedStep(measured + offset, frequency) == step) {
            return measured + offset;
        }
        if (measured - offset >= 0 && replayedStep(measured - offset, frequency) == step) {
            return measured - offset;
        }
    }
    return measured;
}

void DemoRecorder::writePendingFrames() {
    if (pendingFrames > 0) {
        write("frames " + std::to_string(pendingFrames) + "\n");
        pendingFrames = 0;
    }
}

void DemoRecorder::finish(const std::string& finalState) {
    if (frameOpen) {
        endFrame();
    }
    if (full) {
        return;
    }
    writePendingFrames();
    // The line a replay reads to know the recording is whole, and to check its end.
    write("final " + finalState + "\n");
    flush();
}

DemoPlayer::DemoPlayer(Platform& screenPlatform, std::vector<ReplayCommand> script_, bool paced)
    : ForwardingPlatform(screenPlatform), commands(std::move(script_)), realTime(paced) {
    script.setCounterFrequency(scriptClockRate(commands));
    inner.setMouseInUse(false);
}

bool DemoPlayer::keyDown(std::int32_t virtualKey) {
    if (virtualKey == VkF12 && scriptEnded) {
        return true;
    }
    if (virtualKey == VkF12 && inner.keyDown(VkF12)) {
        playerEnded = true;
        return true;
    }
    return script.keyDown(virtualKey);
}

void DemoPlayer::drainEvents() {
    inner.drainEvents();
    advanceScript();
    keepToRealTime();
}

// Carries out the script up to its next frame and moves its clock by that frame.
void DemoPlayer::advanceScript() {
    while (framesLeft == 0 && next < commands.size()) {
        const ReplayCommand& command = commands[next];
        ++next;
        if (command.op == ReplayOp::Frames) {
            framesLeft = command.amount;
        } else {
            applyInputCommand(command, script, frameTime);
        }
    }
    if (framesLeft == 0) {
        scriptEnded = true;
        return;
    }
    --framesLeft;
    ++frames;
    script.advanceSeconds(frameTime);
}

// Waits until the real clock has caught up with the script's; a machine that is
// slower than the recording one plays it slower rather than skipping.
void DemoPlayer::keepToRealTime() {
    const std::int64_t realFrequency = inner.counterFrequency();
    const std::int64_t scriptFrequency = script.counterFrequency();
    if (!realTime || realFrequency <= 0) {
        return;
    }
    if (!pacing) {
        pacing = true;
        realStart = inner.counterValue();
        scriptStart = script.counterValue();
        return;
    }
    const std::int64_t scriptNanoseconds = static_cast<std::int64_t>(
        static_cast<__int128>(script.counterValue() - scriptStart) * kNanosecond / scriptFrequency);
    const std::int64_t realNanoseconds = static_cast<std::int64_t>(
        static_cast<__int128>(inner.counterValue() - realStart) * kNanosecond / realFrequency);
    // In slices, with the window's events handled between them, so that F12, Alt+Enter,
    // closing the window or a signal act within a slice even when a frame lasts an hour.
    std::int64_t behind = scriptNanoseconds - realNanoseconds;
    while (behind > 0) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(behind, kWaitSliceNanoseconds)));
        inner.drainEvents();
        if (inner.keyDown(VkF12)) {
            return;
        }
        behind = scriptNanoseconds -
                 static_cast<std::int64_t>(static_cast<__int128>(inner.counterValue() - realStart) *
                                           kNanosecond / realFrequency);
    }
}

} // namespace failsafe
