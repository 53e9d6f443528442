/*
 * Plays the machine in memory: callers set keys, move the counter and make the display fail, and
 * the platform calls answer from that state. Sounds and messages are recorded as they arrive, with
 * messages and a failed display open also going to stderr.
 */
#include "platform/headless_platform.h"

#include <cmath>
#include <cstdio>

namespace failsafe {

HeadlessPlatform::HeadlessPlatform(std::int32_t pitch) : chain(pitch) {}

void HeadlessPlatform::setKey(std::int32_t virtualKey, bool down) {
    if (virtualKey >= 0 && virtualKey < static_cast<std::int32_t>(keys.size())) {
        keys[virtualKey] = down;
    }
}

void HeadlessPlatform::releaseAllKeys() {
    keys.fill(false);
}

void HeadlessPlatform::advanceSeconds(double seconds) {
    // Rounds to the nearest tick, so a step under half a tick leaves the counter where it was.
    counter += static_cast<std::int64_t>(std::llround(seconds * static_cast<double>(kFrequency)));
}

bool HeadlessPlatform::keyDown(std::int32_t virtualKey) {
    // A quit request outlasts releaseAllKeys, which clears only the key array.
    if (virtualKey == VkF12 && quitRequested) {
        return true;
    }
    return virtualKey >= 0 && virtualKey < static_cast<std::int32_t>(keys.size()) && keys[virtualKey];
}

MouseReading HeadlessPlatform::readMouse() {
    MouseReading reading{pendingMotion, button};
    pendingMotion = 0;
    return reading;
}

bool HeadlessPlatform::openDisplay() {
    if (displayOpenFails) {
        std::fprintf(stderr, "cannot open the display: headless display set to fail\n");
        return false;
    }
    displayOpen = true;
    ++opens;
    return true;
}

void HeadlessPlatform::closeDisplay() {
    displayOpen = false;
}

void HeadlessPlatform::playSound(SoundEffect effect, float pan, float volume) {
    // Calls beyond kMaxSoundCalls are counted but not stored, so soundCalls may exceed the number
    // of recorded entries.
    if (soundCalls < kMaxSoundCalls) {
        recordedSounds[static_cast<std::size_t>(soundCalls)] = {effect, pan, volume};
    }
    ++soundCalls;
}

void HeadlessPlatform::showMessage(const char* text, const char* caption) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    messageText = text;
    messageCaption = caption;
    ++messages;
}

} // namespace failsafe
