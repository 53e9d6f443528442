#pragma once

#include "platform/flip_chain.h"
#include "platform/motion_sum.h"
#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <string>

namespace failsafe {

struct SoundCall {
    SoundEffect effect = SoundEffect::Shot;
    float pan = 0.0f;
    float volume = 0.0f;
};

// A platform with no screen: the caller holds the keys, moves the mouse and advances
// the counter; the display is the same flip chain the real one keeps.
class HeadlessPlatform final : public Platform {
public:
    static constexpr std::int64_t kFrequency = 1'000'000'000; // counter ticks per second, unless set

    explicit HeadlessPlatform(std::int32_t pitch = kScreenWidth);

    // Caller's side.
    void setKey(std::int32_t virtualKey, bool down);
    void releaseAllKeys();
    void addMouseMotion(std::int32_t counts) { pendingMotion.add(counts); }
    void setButton(bool down) { button = down; }
    // The counter stops at the ends of its range rather than wrap round; a test may
    // move it back to play a clock that is not monotonic.
    void advanceCounter(std::int64_t ticks);
    void advanceSeconds(double seconds);
    // Another machine's counter rate; the game reads it once, when it starts.
    void setCounterFrequency(std::int64_t ticksPerSecond) { frequency = ticksPerSecond; }
    void requestQuit() { quitRequested = true; }
    void failDisplayOpen(bool fail) { displayOpenFails = fail; }

    const FlipChain& display() const { return chain; }
    bool isDisplayOpen() const { return displayOpen; }
    bool isCursorVisible() const { return cursorVisible; }
    bool isMouseInUse() const { return mouseInUse; }
    std::int32_t displayOpenCount() const { return opens; }
    const std::string& lastMessage() const { return messageText; }
    const std::string& lastCaption() const { return messageCaption; }
    std::int32_t messageCount() const { return messages; }
    // The playSound calls since the last clear, oldest first; past kMaxSoundCalls
    // only the count goes on.
    static constexpr std::int32_t kMaxSoundCalls = 256;
    std::int32_t soundCallCount() const { return soundCalls; }
    const SoundCall& soundCall(std::int32_t i) const { return recordedSounds[static_cast<std::size_t>(i)]; }
    void clearSoundCalls() { soundCalls = 0; }

    // Platform.
    bool keyDown(std::int32_t virtualKey) override;
    MouseReading readMouse() override;
    std::int64_t counterFrequency() override { return frequency; }
    std::int64_t counterValue() override { return counter; }
    bool openDisplay(const PictureSize& size) override;
    void closeDisplay() override;
    LockedSurface lockBackBuffer() override { return chain.lockBack(); }
    void unlockBackBuffer() override {}
    void flip() override { chain.flip(); }
    void setPalette(const PaletteEntry* entries) override { chain.setPalette(entries); }
    void showCursor(bool visible) override { cursorVisible = visible; }
    void setMouseInUse(bool inUse) override { mouseInUse = inUse; }
    void playSound(SoundEffect effect, float pan, float volume) override;
    void showMessage(const char* text, const char* caption) override;
    void drainEvents() override {}

private:
    FlipChain chain;
    std::array<bool, 256> keys{};
    MotionSum pendingMotion;
    bool button = false;
    std::int64_t counter = 0;
    std::int64_t frequency = kFrequency;
    bool quitRequested = false;
    bool displayOpen = false;
    bool displayOpenFails = false;
    bool cursorVisible = true;
    bool mouseInUse = true;
    std::int32_t opens = 0;
    std::string messageText;
    std::string messageCaption;
    std::int32_t messages = 0;
    std::array<SoundCall, kMaxSoundCalls> recordedSounds{};
    std::int32_t soundCalls = 0;
};

} // namespace failsafe
