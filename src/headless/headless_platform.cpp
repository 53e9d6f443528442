/*
 * Stands in for a real machine with plain state: the caller's side sets keys, motion and the
 * counter, and the platform calls read them back or record what the game asked for. Time moves
 * only when the caller advances it.
 */
#include "headless/headless_platform.h"

#include "platform/failure_report.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace failsafe {

namespace {

constexpr std::int64_t kCounterMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kCounterMin = std::numeric_limits<std::int64_t>::min();

} // namespace

HeadlessPlatform::HeadlessPlatform(std::int32_t pitch) : chain(pitch) {}

void HeadlessPlatform::setKey(std::int32_t virtualKey, bool down) {
    // Codes outside the key array are ignored here and read as up in keyDown.
    if (virtualKey >= 0 && virtualKey < static_cast<std::int32_t>(keys.size())) {
        keys[virtualKey] = down;
    }
}

void HeadlessPlatform::releaseAllKeys() {
    keys.fill(false);
}

void HeadlessPlatform::advanceCounter(std::int64_t ticks) {
    // The limit is compared with the step already subtracted, since adding first could overflow.
    if (ticks > 0 && counter > kCounterMax - ticks) {
        counter = kCounterMax;
    } else if (ticks < 0 && counter < kCounterMin - ticks) {
        counter = kCounterMin;
    } else {
        counter += ticks;
    }
}

void HeadlessPlatform::advanceSeconds(double seconds) {
    const double ticks = seconds * static_cast<double>(frequency);
    if (std::isnan(ticks)) {
        return;
    }
    // A step past the 64-bit range takes the counter to its edge, as any step does.
    if (ticks >= static_cast<double>(kCounterMax)) {
        advanceCounter(kCounterMax);
    } else if (ticks <= static_cast<double>(kCounterMin)) {
        advanceCounter(kCounterMin);
    } else {
        advanceCounter(std::llround(ticks));
    }
}

bool HeadlessPlatform::keyDown(std::int32_t virtualKey) {
    // A quit request holds F12 down from then on, even after releaseAllKeys.
    if (virtualKey == VkF12 && quitRequested) {
        return true;
    }
    return virtualKey >= 0 && virtualKey < static_cast<std::int32_t>(keys.size()) && keys[virtualKey];
}

MouseReading HeadlessPlatform::readMouse() {
    return MouseReading{pendingMotion.take(), button};
}

bool HeadlessPlatform::openDisplay(const PictureSize& size) {
    // Checked first, so a refused open leaves the chain and the count of opens as they were.
    if (displayOpenFails) {
        reportFailure("cannot open the display: headless display set to fail");
        return false;
    }
    if (!(size == chain.size())) {
        chain.resize(size);
    }
    displayOpen = true;
    ++opens;
    return true;
}

void HeadlessPlatform::closeDisplay() {
    displayOpen = false;
}

void HeadlessPlatform::playSound(SoundEffect effect, float pan, float volume) {
    // Later calls are counted but not stored, so soundCallCount can exceed the number of valid
    // records.
    if (soundCalls < kMaxSoundCalls) {
        recordedSounds[static_cast<std::size_t>(soundCalls)] = {effect, pan, volume};
    }
    ++soundCalls;
}

void HeadlessPlatform::showMessage(const char* text, const char* caption) {
    printMessageLine(text, caption);
    messageText = text;
    messageCaption = caption;
    ++messages;
}

} // namespace failsafe
