#include "sdl/sdl_platform.h"

#include "platform/failure_report.h"
#include "platform/quit_signals.h"

#include <SDL.h>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace failsafe {

namespace {

static_assert(SdlPlatform::kScancodeCount == SDL_NUM_SCANCODES);

// Checked again now and then while minimised, so that nothing is missed if the
// window system says little.
constexpr std::int32_t kMinimisedWaitMs = 250;

// Names are looked up in a table; SDL need not be started for it.
std::int32_t scancodeNamed(const std::string& name) {
    return name.empty() ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromName(name.c_str());
}

bool isEnterKey(SDL_Keycode key) {
    return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

} // namespace

SdlPlatform::SdlPlatform(SdlOptions options)
    : argbPixels(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0), fullscreen(options.fullscreen),
      windowScale(options.windowScale), vsync(options.vsync), maxFps(options.maxFps),
      mouseSpeed(options.mouseSpeed), soundFolder(std::move(options.soundFolder)),
      soundPercent(options.soundPercent), pads(std::move(options.padMappingFile)),
      nextScreenshotPath(std::move(options.nextScreenshotPath)) {
    // SDL's own handlers know neither SIGHUP nor the failure message.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    catchQuitSignals();
    for (std::int32_t key = 0; key < kGameKeyCount; ++key) {
        for (std::int32_t i = 0; i < kKeysPerBinding; ++i) {
            keyScancodes[key][i] = scancodeNamed(options.keyNames[key][i]);
        }
    }
    for (std::int32_t i = 0; i < kKeysPerBinding; ++i) {
        screenshotScancodes[i] = scancodeNamed(options.screenshotKeyNames[i]);
    }
    for (std::size_t turn = 0; turn < turnScancodes.size(); ++turn) {
        for (std::int32_t i = 0; i < kKeysPerBinding; ++i) {
            turnScancodes[turn][i] = scancodeNamed(options.turnKeyNames[turn][i]);
        }
    }
}

bool SdlPlatform::isKeyName(const std::string& name) {
    return SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN;
}

SdlPlatform::~SdlPlatform() {
    audio.stop();
    pads.stop();
    closeDisplay();
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Quit();
}

bool SdlPlatform::keyDown(std::int32_t virtualKey) {
    if (virtualKey == VkF12 && (quitRequested || quitSignalled())) {
        return true;
    }
    const std::int32_t key = gameKeyIndexOf(virtualKey);
    if (!videoStarted || key < 0) {
        return false;
    }
    return isAnyHeldOrTapped(keyScancodes[key]);
}

bool SdlPlatform::isAnyHeldOrTapped(const std::array<std::int32_t, kKeysPerBinding>& scancodes) const {
    for (const std::int32_t scancode : scancodes) {
        if (isHeldOrTapped(scancode)) {
            return true;
        }
    }
    return false;
}

bool SdlPlatform::isHeldOrTapped(std::int32_t scancode) const {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= kScancodeCount || windowKeys[scancode]) {
        return false;
    }
    return SDL_GetKeyboardState(nullptr)[scancode] != 0 || tappedKeys[scancode];
}

ControlReading SdlPlatform::readControls() {
    ControlReading reading;
    if (!videoStarted) {
        return reading;
    }
    reading.pad = pads.read();
    reading.turnLeftKey = isAnyHeldOrTapped(turnScancodes[0]);
    reading.turnRightKey = isAnyHeldOrTapped(turnScancodes[1]);
    return reading;
}

MouseReading SdlPlatform::readMouse() {
    MouseReading reading{};
    // Like a foreground-only device: nothing comes through while the mouse is not ours.
    if (!mouseAcquired) {
        return reading;
    }
    // SDL's own sum of the motion is a plain int; the events' sum is ours.
    const Uint32 buttons = SDL_GetRelativeMouseState(nullptr, nullptr);
    reading.motionX = scaledMotion(motionSum.take());
    reading.firstButton = (buttons & SDL_BUTTON_LMASK) != 0 || pressLatched;
    pressLatched = false;
    return reading;
}

// The fraction a speed factor leaves is kept for the next read, so that slow motion
// still turns the view; at factor 1 the counts pass unchanged.
std::int32_t SdlPlatform::scaledMotion(std::int32_t counts) {
    motionRemainder += static_cast<double>(counts) * mouseSpeed;
    const double whole = std::trunc(motionRemainder);
    motionRemainder -= whole;
    return static_cast<std::int32_t>(SDL_clamp(whole, -2147483648.0, 2147483647.0));
}

std::int64_t SdlPlatform::counterFrequency() {
    return static_cast<std::int64_t>(SDL_GetPerformanceFrequency());
}

std::int64_t SdlPlatform::counterValue() {
    return static_cast<std::int64_t>(SDL_GetPerformanceCounter());
}

void SdlPlatform::showMessage(const char* text, const char* caption) {
    printMessageLine(text, caption);
    if (mouseAcquired) {
        releaseMouse();
    }
    // The one message the game shows is its failure to start, whose status a quit
    // at the box keeps.
    const QuitSignalsEndProgram signalEndsProgram(kStartupFailureExitCode);
    // Asked to quit before the box came up: nobody is waiting for it.
    if (quitSignalled()) {
        return;
    }
    // Without a window system the line above is all there is, and the next says so.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, window) != 0) {
        std::fprintf(stderr, "cannot show the message box: %s\n", SDL_GetError());
    }
}

void SdlPlatform::drainEvents() {
    if (!videoStarted) {
        return;
    }
    tappedKeys.fill(false);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handleEvent(event);
    }
    pads.afterDrain();
    if (minimised) {
        waitWhileMinimised();
    }
    // A change of mode can take the window system a tenth of a second, so a flood of
    // Alt+Enter taps comes to one change, the net result, however many are queued.
    if (fullscreenTogglePending) {
        fullscreenTogglePending = false;
        toggleFullscreen();
    }
    keepWindowInFreeArea();
    // Full screen keeps the mouse even while the game does not read it: there is no
    // window around the picture to reach.
    const bool wantsMouse = window != nullptr && hasFocus && (mouseInUse || fullscreen);
    if (wantsMouse && !mouseAcquired) {
        acquireMouse();
    } else if (!wantsMouse && mouseAcquired) {
        releaseMouse();
    }
    if (frontStale) {
        presentFront();
    }
}

void SdlPlatform::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quitRequested = true;
        break;
    case SDL_KEYDOWN:
        handleKeyDown(event);
        break;
    case SDL_KEYUP:
        if (event.key.keysym.scancode >= 0 && event.key.keysym.scancode < kScancodeCount) {
            windowKeys[event.key.keysym.scancode] = false;
        }
        break;
    case SDL_MOUSEMOTION:
        if (mouseAcquired) {
            motionSum.add(event.motion.xrel);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // A click between two reads still fires; the mouse must be the game's.
        if (event.button.button == SDL_BUTTON_LEFT && mouseAcquired) {
            pressLatched = true;
        }
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(event);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_JOYDEVICEADDED:
        pads.handleEvent(event);
        break;
    default:
        break;
    }
}

void SdlPlatform::handleKeyDown(const SDL_Event& event) {
    const SDL_Scancode scancode = event.key.keysym.scancode;
    if (scancode < 0 || scancode >= kScancodeCount) {
        return;
    }
    // The Enter of Alt+Enter belongs to the window until it is released: the game
    // never sees it, even when Alt goes up first.
    if (isEnterKey(event.key.keysym.sym) && (event.key.keysym.mod & KMOD_ALT) != 0) {
        windowKeys[scancode] = true;
        if (event.key.repeat == 0) {
            fullscreenTogglePending = !fullscreenTogglePending;
            fullscreenToggled = true;
        }
        return;
    }
    if (scancode != SDL_SCANCODE_UNKNOWN &&
        (scancode == screenshotScancodes[0] || scancode == screenshotScancodes[1])) {
        if (event.key.repeat == 0) {
            saveScreenshot();
        }
        return;
    }
    if (!windowKeys[scancode]) {
        tappedKeys[scancode] = true;
    }
}

void SdlPlatform::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        hasFocus = true;
        minimised = false;
        frontStale = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        hasFocus = false;
        if (mouseAcquired) {
            releaseMouse();
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        minimised = false;
        frontStale = true;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
        frontStale = true;
        break;
    default:
        break;
    }
}

// A minimised game shows nothing, so it sleeps on the event queue instead of
// running frames nobody sees; a quit request still ends it at once.
void SdlPlatform::waitWhileMinimised() {
    while (minimised && !quitRequested && !quitSignalled()) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, kMinimisedWaitMs) != 0) {
            handleEvent(event);
        }
    }
}

void SdlPlatform::acquireMouse() {
    SDL_SetRelativeMouseMode(SDL_TRUE);
    // Motion from before the mouse came back must not turn the view.
    SDL_GetRelativeMouseState(nullptr, nullptr);
    motionSum.take();
    motionRemainder = 0.0;
    mouseAcquired = true;
    pressLatched = false;
    showCursor(cursorVisible);
}

void SdlPlatform::releaseMouse() {
    SDL_SetRelativeMouseMode(SDL_FALSE);
    mouseAcquired = false;
    showCursor(cursorVisible);
}

} // namespace failsafe
