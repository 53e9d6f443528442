/*
 * Lays the pad's input over another platform's keyboard and mouse. drainEvents samples the
 * controls once and updates the mapper; keyDown and readMouse then merge the mapper's result with
 * the inner platform's, so pad keys change only from one drain to the next. setMouseInUse chooses
 * the layer that the next drain uses.
 */
#include "platform/pad_platform.h"

#include <algorithm>
#include <limits>

namespace failsafe {

PadPlatform::PadPlatform(Platform& device, ControlSource& controls, const PadOptions& options)
    : ForwardingPlatform(device), source(controls), mapper(options), rumble(options.rumble) {}

bool PadPlatform::keyDown(std::int32_t virtualKey) {
    return inner.keyDown(virtualKey) || mapper.holdsKey(virtualKey);
}

MouseReading PadPlatform::readMouse() {
    MouseReading reading = inner.readMouse();
    // Added in 64 bits because two 32-bit counts can overflow. Taking the mapper's motion also
    // empties it, so each count is delivered once.
    const std::int64_t sum = std::int64_t{reading.motionX} + mapper.takeMotion();
    reading.motionX = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    reading.firstButton = reading.firstButton || mapper.holdsFirstButton();
    return reading;
}

void PadPlatform::setMouseInUse(bool inUse) {
    onPda = !inUse;
    inner.setMouseInUse(inUse);
}

void PadPlatform::playSound(SoundEffect effect, float pan, float volume) {
    // Only the player fires: the shot's sound is always his own.
    if (rumble && effect == SoundEffect::Shot) {
        source.rumble();
    }
    inner.playSound(effect, pan, volume);
}

void PadPlatform::drainEvents() {
    inner.drainEvents();
    const double seconds = secondsSinceLastDrain();
    mapper.update(source.readControls(), seconds, onPda);
}

// The first drain has nothing before it and turns nothing.
double PadPlatform::secondsSinceLastDrain() {
    const std::int64_t frequency = inner.counterFrequency();
    const std::int64_t now = inner.counterValue();
    const bool hadCount = counted;
    const std::int64_t before = lastCount;
    counted = true;
    lastCount = now;
    // The separate flag is needed because 0 may be a real counter value. No frequency, or a
    // counter that has not advanced, gives no time and so no turn.
    if (!hadCount || frequency <= 0 || now <= before) {
        return 0.0;
    }
    return static_cast<double>(now - before) / static_cast<double>(frequency);
}

} // namespace failsafe
