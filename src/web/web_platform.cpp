#include "web/web_platform.h"

#include "platform/failure_report.h"
#include "platform/game_keys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <string>

namespace failsafe {

namespace {

constexpr const char* kCanvas = "#canvas";
// performance.now() counts milliseconds with a fraction; the counter counts
// microseconds, finer than any browser reports.
constexpr std::int64_t kCounterFrequency = 1'000'000;
constexpr double kCounterTicksPerMillisecond = 1000.0;

// The physical keys, by the code of their key events, in the order of kGameKeys;
// codes place them as on a US keyboard whatever the layout, and both Enter keys
// count as Enter.
constexpr std::array<std::array<const char*, 2>, kGameKeyCount> kKeyCodes{{
    {"KeyW", nullptr},
    {"KeyA", nullptr},
    {"KeyS", nullptr},
    {"KeyD", nullptr},
    {"Space", nullptr},
    {"Enter", "NumpadEnter"},
    {"Escape", nullptr},
    {"F12", nullptr},
    {"ArrowUp", nullptr},
    {"ArrowDown", nullptr},
    {"ArrowLeft", nullptr},
    {"ArrowRight", nullptr},
}};

// The game's virtual-key code for an event's code; 0 for a key the game does not use.
std::int32_t virtualKeyFor(const char* code) {
    for (std::int32_t key = 0; key < kGameKeyCount; ++key) {
        for (const char* candidate : kKeyCodes[key]) {
            if (candidate != nullptr && std::strcmp(candidate, code) == 0) {
                return kGameKeys[key].virtualKey;
            }
        }
    }
    return 0;
}

// The Gamepad API's standard layout: the button of each PadButton, and the two
// triggers, which it counts among the buttons.
constexpr std::array<std::int32_t, kPadButtonCount> kStandardButtons{0,  1, 2, 3,  8,  16, 9, 10,
                                                                     11, 4, 5, 12, 13, 14, 15};
constexpr std::int32_t kStandardLeftTrigger = 6;
constexpr std::int32_t kStandardRightTrigger = 7;

void addPad(const EmscriptenGamepadEvent& pad, PadState& state) {
    for (std::int32_t b = 0; b < kPadButtonCount; ++b) {
        const std::int32_t index = kStandardButtons[b];
        state.buttons[b] = state.buttons[b] || (index < pad.numButtons && pad.digitalButton[index] != 0);
    }
    std::array<float, kPadAxisCount> axes{};
    for (std::int32_t a = 0; a <= PadRightY; ++a) {
        axes[a] = a < pad.numAxes ? static_cast<float>(pad.axis[a]) : 0.0f;
    }
    axes[PadLeftTrigger] = kStandardLeftTrigger < pad.numButtons
                               ? static_cast<float>(pad.analogButton[kStandardLeftTrigger])
                               : 0.0f;
    axes[PadRightTrigger] = kStandardRightTrigger < pad.numButtons
                                ? static_cast<float>(pad.analogButton[kStandardRightTrigger])
                                : 0.0f;
    for (std::int32_t a = 0; a < kPadAxisCount; ++a) {
        if (std::abs(axes[a]) > std::abs(state.axes[a])) {
            state.axes[a] = std::clamp(axes[a], -1.0f, 1.0f);
        }
    }
}

// Chromium's vibration, where the pad has motors; elsewhere nothing.
// clang-format off
EM_JS(void, pageRumble, (), {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (let i = 0; i < pads.length; ++i) {
        const actuator = pads[i] ? pads[i].vibrationActuator : null;
        if (actuator && actuator.playEffect) {
            actuator.playEffect("dual-rumble", {duration : 120, strongMagnitude : 0.75, weakMagnitude : 0.5})
                .catch(function() {});
        }
    }
});
// clang-format on

WebPlatform& platformOf(void* userData) {
    return *static_cast<WebPlatform*>(userData);
}

// The page's hooks, in its script (web/failsafe.html): each one is optional, so
// that the game runs on a page that lacks it.
EM_JS(int, pageOpenDisplay, (int width, int height),
      { return Module.failsafeOpenDisplay ? Module.failsafeOpenDisplay(width, height) : 0; });
EM_JS(void, pageCloseDisplay, (), {
    if (Module.failsafeCloseDisplay) {
        Module.failsafeCloseDisplay();
    }
});
EM_JS(void, pageDraw, (const std::uint8_t* rgba, int width, int height), {
    if (Module.failsafeDraw) {
        Module.failsafeDraw(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
    }
});
EM_JS(void, pageShowCursor, (int visible), {
    if (Module.failsafeShowCursor) {
        Module.failsafeShowCursor(visible != 0);
    }
});
EM_JS(void, pageShowMessage, (const char* text, const char* caption), {
    if (Module.failsafeShowMessage) {
        Module.failsafeShowMessage(UTF8ToString(text), UTF8ToString(caption));
    }
});

EM_BOOL handleKey(int eventType, const EmscriptenKeyboardEvent* event, void* userData) {
    const bool ours = virtualKeyFor(event->code) != 0;
    platformOf(userData).onKey(event->code, eventType == EMSCRIPTEN_EVENT_KEYDOWN);
    // The game's keys do nothing else: Space does not scroll, F12 opens no tools.
    return ours ? EM_TRUE : EM_FALSE;
}

EM_BOOL handleMouseMove(int, const EmscriptenMouseEvent* event, void* userData) {
    platformOf(userData).onMouseMove(static_cast<std::int32_t>(event->movementX));
    return EM_FALSE;
}

EM_BOOL handleMouseButton(int eventType, const EmscriptenMouseEvent* event, void* userData) {
    platformOf(userData).onMouseButton(event->button, eventType == EMSCRIPTEN_EVENT_MOUSEDOWN);
    return EM_FALSE;
}

EM_BOOL handlePointerLock(int, const EmscriptenPointerlockChangeEvent* event, void* userData) {
    platformOf(userData).onPointerLock(event->isActive != 0);
    return EM_FALSE;
}

EM_BOOL handleBlur(int, const EmscriptenFocusEvent*, void* userData) {
    platformOf(userData).onFocusLost();
    return EM_FALSE;
}

} // namespace

WebPlatform::WebPlatform() = default;

WebPlatform::~WebPlatform() {
    closeDisplay();
}

// Registers this platform's handlers, or with `on` false takes them all away again:
// one list, so that no handler can be left behind when the display closes.
void WebPlatform::setListening(bool on) {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    const char* document = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    void* const owner = on ? this : nullptr;
    emscripten_set_keydown_callback(window, owner, EM_TRUE, on ? handleKey : nullptr);
    emscripten_set_keyup_callback(window, owner, EM_TRUE, on ? handleKey : nullptr);
    emscripten_set_mousemove_callback(document, owner, EM_TRUE, on ? handleMouseMove : nullptr);
    emscripten_set_mousedown_callback(document, owner, EM_TRUE, on ? handleMouseButton : nullptr);
    emscripten_set_mouseup_callback(document, owner, EM_TRUE, on ? handleMouseButton : nullptr);
    emscripten_set_pointerlockchange_callback(document, owner, EM_TRUE, on ? handlePointerLock : nullptr);
    emscripten_set_blur_callback(window, owner, EM_TRUE, on ? handleBlur : nullptr);
    listening = on;
}

void WebPlatform::onKey(const char* code, bool down) {
    const std::int32_t virtualKey = virtualKeyFor(code);
    if (virtualKey == 0) {
        return;
    }
    heldKeys[virtualKey] = down;
    if (down) {
        pendingTaps[virtualKey] = true;
    }
}

void WebPlatform::onMouseMove(std::int32_t movementX) {
    // Like a foreground-only device: nothing comes through while the mouse is not ours.
    if (pointerLocked) {
        pendingMotion.add(movementX);
    }
}

void WebPlatform::onMouseButton(std::int32_t button, bool down) {
    if (button != 0) {
        return;
    }
    if (!pointerLocked) {
        // The click that takes the mouse does not fire; browsers grant the lock
        // only from inside a user's click.
        if (down && displayOpen) {
            emscripten_request_pointerlock(kCanvas, EM_FALSE);
        }
        return;
    }
    firstButton = down;
}

void WebPlatform::onPointerLock(bool locked) {
    const bool lost = pointerLocked && !locked;
    pointerLocked = locked;
    if (!lost) {
        return;
    }
    firstButton = false;
    // The browser keeps Escape to itself while the mouse is locked: it releases the
    // lock instead. That is the player pressing Escape, so the PDA still comes up;
    // should the key event arrive as well, the second press falls in the PDA's
    // opening, which ignores Escape.
    if (displayOpen) {
        pendingTaps[VkEscape] = true;
    }
}

void WebPlatform::onFocusLost() {
    // No key-up arrives for keys released elsewhere.
    heldKeys.fill(false);
    touchKeys.fill(false);
    firstButton = false;
    touchFire = false;
}

void WebPlatform::onTouchKey(std::int32_t virtualKey, bool down) {
    if (gameKeyIndexOf(virtualKey) < 0) {
        return;
    }
    touchKeys[virtualKey] = down;
    if (down) {
        pendingTaps[virtualKey] = true;
    }
}

void WebPlatform::onTouchFire(bool down) {
    touchFire = down;
    if (down) {
        touchFireTapped = true;
    }
}

bool WebPlatform::keyDown(std::int32_t virtualKey) {
    if (virtualKey < 0 || virtualKey >= static_cast<std::int32_t>(heldKeys.size())) {
        return false;
    }
    return heldKeys[virtualKey] || touchKeys[virtualKey] || tappedKeys[virtualKey];
}

MouseReading WebPlatform::readMouse() {
    MouseReading reading{};
    reading.motionX = pendingMotion.take();
    reading.firstButton = firstButton || touchFire || touchFireTapped;
    touchFireTapped = false;
    return reading;
}

std::int64_t WebPlatform::counterFrequency() {
    return kCounterFrequency;
}

std::int64_t WebPlatform::counterValue() {
    return static_cast<std::int64_t>(emscripten_get_now() * kCounterTicksPerMillisecond);
}

bool WebPlatform::openDisplay(const PictureSize& size) {
    // The canvas takes the picture's own size, whatever the render scale and aspect
    // made it; the page scales it to the window.
    if (size.width <= 0 || size.height <= 0) {
        reportFailure("cannot open the display: no picture of " + std::to_string(size.width) + " x " +
                      std::to_string(size.height));
        return false;
    }
    if (pageOpenDisplay(size.width, size.height) == 0) {
        reportFailure(std::string("cannot open the display: the page has no canvas ") + kCanvas);
        return false;
    }
    chain.resize(size);
    rgbaPixels.assign(static_cast<std::size_t>(size.pixels()) * 4, 0);
    if (!listening) {
        setListening(true);
    }
    if (!soundFolder.empty()) {
        audio.start(soundFolder);
    }
    displayOpen = true;
    frontStale = true;
    return true;
}

void WebPlatform::closeDisplay() {
    if (!displayOpen) {
        return;
    }
    displayOpen = false;
    if (pointerLocked) {
        emscripten_exit_pointerlock();
    }
    setListening(false);
    heldKeys.fill(false);
    touchKeys.fill(false);
    tappedKeys.fill(false);
    pendingTaps.fill(false);
    touchFire = false;
    touchFireTapped = false;
    pageCloseDisplay();
}

void WebPlatform::flip() {
    chain.flip();
    frontStale = true;
}

void WebPlatform::setPalette(const PaletteEntry* entries) {
    chain.setPalette(entries);
    frontStale = true;
}

void WebPlatform::showCursor(bool visible) {
    pageShowCursor(visible ? 1 : 0);
}

void WebPlatform::showMessage(const char* text, const char* caption) {
    printMessageLine(text, caption);
    if (pointerLocked) {
        emscripten_exit_pointerlock();
    }
    // A page cannot block: the message stays on it instead.
    pageShowMessage(text, caption);
}

void WebPlatform::drainEvents() {
    // The browser has delivered its events between animation frames already.
    tappedKeys = pendingTaps;
    pendingTaps.fill(false);
}

ControlReading WebPlatform::readControls() {
    ControlReading reading;
    if (!displayOpen || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
        return reading;
    }
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent pad{};
        if (emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected) {
            addPad(pad, reading.pad);
        }
    }
    return reading;
}

void WebPlatform::rumble() {
    pageRumble();
}

void WebPlatform::presentIfChanged() {
    if (!displayOpen || !frontStale) {
        return;
    }
    const PictureSize& size = chain.size();
    chain.convertToRgba(rgbaPixels.data());
    pageDraw(rgbaPixels.data(), size.width, size.height);
    frontStale = false;
}

} // namespace failsafe
