/*
 * Turns pad controls into held game keys, a first button and mouse counts. Bindings are kept as
 * places in kPadControls, built from the default names or parsed from a setting's text. Each
 * PadMapper::update rebuilds the keys and button from the current reading, while turning adds up
 * in motion until takeMotion collects it. The fraction of a count left over stays in turnRemainder
 * for the next frame.
 */
#include "platform/pad_mapping.h"

#include "options/text.h"

#include <algorithm>
#include <cmath>

namespace failsafe {

namespace {

// A longer gap between two frames (a dragged window, a debugger) is not a turn held
// all that while.
constexpr double kLongestTurnStep = 0.25; // seconds

} // namespace

std::int32_t padControlNamed(std::string_view name) {
    for (std::int32_t i = 0; i < kPadControlCount; ++i) {
        if (name == kPadControls[i].name) {
            return i;
        }
    }
    return kNoPadControl;
}

PadBindings defaultPadBindings() {
    PadBindings bindings{};
    for (std::int32_t i = 0; i < kPadActionCount; ++i) {
        const PadAction& action = kPadActions[i];
        for (std::int32_t c = 0; c < kControlsPerPadAction; ++c) {
            // Unused default slots are null and become kNoPadControl: pad_w, with "-lefty" and
            // "dpup", gives 17, 11, -1, -1.
            bindings[i][c] =
                action.defaults[c] == nullptr ? kNoPadControl : padControlNamed(action.defaults[c]);
        }
    }
    return bindings;
}

std::int32_t padActionNamed(std::string_view settingName) {
    for (std::int32_t i = 0; i < kPadActionCount; ++i) {
        if (settingName == kPadActions[i].settingName) {
            return i;
        }
    }
    return -1;
}

bool parsePadBinding(std::string_view value, PadBinding& binding, std::string& why) {
    PadBinding parsed;
    parsed.fill(kNoPadControl);
    value = trimmed(value);
    std::int32_t count = 0;
    std::size_t begin = 0;
    // Running on while begin equals the size lets a trailing comma count as an empty name: "dpup,"
    // has size 5, begin becomes 5 after the comma, and the text is refused. Without a trailing
    // comma begin ends at size + 1.
    while (!value.empty() && begin <= value.size()) {
        const std::size_t comma = value.find(',', begin);
        const std::size_t end = comma == std::string_view::npos ? value.size() : comma;
        const std::string_view name = trimmed(value.substr(begin, end - begin));
        begin = end + 1;
        if (count == kControlsPerPadAction) {
            why = "takes at most " + std::to_string(kControlsPerPadAction) + " pad controls";
            return false;
        }
        const std::int32_t control = padControlNamed(name);
        if (control == kNoPadControl) {
            why = name.empty() ? "has an empty pad control name"
                               : "names an unknown pad control '" + std::string(name) + "'";
            return false;
        }
        parsed[count++] = control;
    }
    // Written only once every name has passed, so a refused value leaves the caller's binding as
    // it was.
    binding = parsed;
    return true;
}

std::string padBindingText(const PadBinding& binding) {
    std::string text;
    for (const std::int32_t control : binding) {
        if (control != kNoPadControl) {
            text +=
                text.empty() ? kPadControls[control].name : std::string(", ") + kPadControls[control].name;
        }
    }
    return text;
}

float padDeflection(const PadState& pad, const PadControl& control) {
    if (!control.isAxis) {
        return pad.buttons[control.index] ? 1.0f : 0.0f;
    }
    // The sign makes the wanted half positive; the other half then falls under the dead zone and
    // reads 0.
    const float pushed = pad.axes[control.index] * static_cast<float>(control.sign);
    // Written as a negated comparison so that a NaN axis also reads as 0.
    if (!(pushed > kPadDeadZone)) {
        return 0.0f;
    }
    // An axis at 0.625 gives 0.375 / 0.75 = 0.5, so deflection grows from 0 at the dead zone's
    // edge without a jump.
    return std::min(1.0f, (pushed - kPadDeadZone) / (1.0f - kPadDeadZone));
}

PadMapper::PadMapper(const PadOptions& options)
    : bindings(options.bindings), padTurnSpeed(options.padTurnSpeed), keyTurnSpeed(options.keyTurnSpeed) {}

float PadMapper::strongest(const PadState& pad, const PadBinding& binding) const {
    float deflection = 0.0f;
    for (const std::int32_t control : binding) {
        if (control != kNoPadControl) {
            deflection = std::max(deflection, padDeflection(pad, kPadControls[control]));
        }
    }
    return deflection;
}

void PadMapper::update(const ControlReading& reading, double seconds, bool onPda) {
    // Starting from nothing each frame is what releases a key once its control is let go, or once
    // the layer changes: the same "dpup" holds W in play and Up on the PDA.
    heldKeys.fill(false);
    firstButton = false;
    const PadLayer layer = onPda ? PadLayer::Pda : PadLayer::Play;
    float turnLeft = 0.0f;
    float turnRight = 0.0f;
    for (std::int32_t i = 0; i < kPadActionCount; ++i) {
        const PadAction& action = kPadActions[i];
        if (action.layer != layer && action.layer != PadLayer::Both) {
            continue;
        }
        const float deflection = strongest(reading.pad, bindings[i]);
        switch (action.effect) {
        case PadEffect::Key:
            if (deflection > 0.0f) {
                // Several controls or actions may hold one key, so entries are only ever set here.
                // Each Key action's virtualKey must be in kGameKeys, since the index is used as it
                // comes.
                heldKeys[gameKeyIndexOf(action.virtualKey)] = true;
            }
            break;
        case PadEffect::FirstButton:
            firstButton = firstButton || deflection > 0.0f;
            break;
        case PadEffect::TurnLeft:
            turnLeft = deflection;
            break;
        case PadEffect::TurnRight:
            turnRight = deflection;
            break;
        }
    }
    // The PDA reads no mouse: a turn does not wait behind it for play to resume.
    if (onPda) {
        turnRemainder = 0.0;
        motion.take();
        return;
    }
    // Both turning keys together cancel out, as do equal deflections to the two sides.
    const double keys = (reading.turnRightKey ? 1.0 : 0.0) - (reading.turnLeftKey ? 1.0 : 0.0);
    const double pad = static_cast<double>(turnRight) - static_cast<double>(turnLeft);
    addTurn(pad * padTurnSpeed + keys * keyTurnSpeed, seconds);
}

void PadMapper::addTurn(double countsPerSecond, double seconds) {
    if (countsPerSecond == 0.0) {
        // Let go, the stick leaves no fraction behind to turn the view later.
        turnRemainder = 0.0;
        return;
    }
    // A non-finite or negative time turns nothing, and a long gap counts as a quarter second: at
    // 419 counts per second, at most 104.75 counts.
    const double step = std::isfinite(seconds) ? std::clamp(seconds, 0.0, kLongestTurnStep) : 0.0;
    turnRemainder += countsPerSecond * step;
    // At 419 counts per second a 1/60 second frame adds about 6.98: 6 go out and 0.98 stays, so
    // the next frame reaches 7.97 and sends 7. Truncating toward zero treats left and right turns
    // alike.
    const double whole = std::trunc(turnRemainder);
    turnRemainder -= whole;
    motion.add(static_cast<std::int64_t>(whole));
}

bool PadMapper::holdsKey(std::int32_t virtualKey) const {
    const std::int32_t key = gameKeyIndexOf(virtualKey);
    return key >= 0 && heldKeys[key];
}

} // namespace failsafe
