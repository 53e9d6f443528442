#include "platform/sdl_platform.h"

#include "common/png_writer.h"
#include "platform/quit_signals.h"
#include "port/user_folders.h"

#include <SDL.h>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

namespace failsafe {

namespace {

static_assert(SdlPlatform::kScancodeCount == SDL_NUM_SCANCODES);

constexpr std::int32_t kArgbPitch = kScreenWidth * 4;
// Checked again now and then while minimised, so that nothing is missed if the
// window system says little.
constexpr std::int32_t kMinimisedWaitMs = 250;

bool isEnterKey(SDL_Keycode key) {
    return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

// The window's size when it is not full-screen: the chosen scale, or else the
// picture at half the largest whole factor that the desktop takes, so that the
// window and its frame fit.
void windowedSize(std::int32_t scale, std::int32_t& width, std::int32_t& height) {
    std::int32_t factor = scale > 0 ? scale : 2;
    SDL_Rect bounds{};
    if (scale <= 0 && SDL_GetDisplayUsableBounds(0, &bounds) == 0) {
        const std::int32_t fitting = SDL_min(bounds.w / kScreenWidth, bounds.h / kScreenHeight);
        factor = SDL_max(1, fitting / 2);
    }
    width = kScreenWidth * factor;
    height = kScreenHeight * factor;
}

// The full-screen window is given the desktop's place and size before it goes full
// screen: where no window manager carries out the request it covers the screen all
// the same, and the size SDL assumes is the size it has.
SDL_Rect desktopBounds() {
    SDL_Rect bounds{0, 0, kScreenWidth, kScreenHeight};
    SDL_GetDisplayBounds(0, &bounds);
    return bounds;
}

// SDL falls back on drivers that show nothing when no window system answers; the
// game would then run unseen. Those stay out unless SDL_VIDEODRIVER names them.
void preferVisibleVideoDrivers() {
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy") {
            continue;
        }
        drivers += drivers.empty() ? name : "," + name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

} // namespace

SdlPlatform::SdlPlatform(const Settings& settings)
    : argbPixels(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0), fullscreen(settings.fullscreen),
      windowScale(settings.scale), vsync(settings.vsync), mouseSpeed(settings.mouseSpeed),
      soundVolume(settings.soundVolume) {
    // SDL's own handlers know neither SIGHUP nor the failure message.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    catchQuitSignals();
    for (std::int32_t key = 0; key < kGameKeyCount; ++key) {
        for (std::int32_t i = 0; i < kKeysPerBinding; ++i) {
            const std::string& name = settings.bindings[key][i];
            // Names are looked up in a table; SDL need not be started for it.
            keyScancodes[key][i] =
                name.empty() ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromName(name.c_str());
        }
    }
}

bool SdlPlatform::isKeyName(const std::string& name) {
    return SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN;
}

SdlPlatform::~SdlPlatform() {
    audio.stop();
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
    for (const std::int32_t scancode : keyScancodes[key]) {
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

bool SdlPlatform::startVideo() {
    if (videoStarted) {
        return true;
    }
    // Whole-pixel scaling of a 320 x 240 picture wants no smoothing.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The renderer would divide the motion events' counts by the picture's scale; the
    // game turns by the mouse's own counts, whatever the window's size.
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
    preferVisibleVideoDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "cannot start the video: %s\n", SDL_GetError());
        return false;
    }
    videoStarted = true;
    return true;
}

bool SdlPlatform::openDisplay() {
    if (!startVideo()) {
        return false;
    }
    // Sound starts with the game, once its data has been found; it never keeps the
    // game from starting.
    if (!soundFolder.empty()) {
        audio.start(soundFolder, soundVolume);
    }
    if (fullscreen) {
        const SDL_Rect desktop = desktopBounds();
        window = SDL_CreateWindow("Main", desktop.x, desktop.y, desktop.w, desktop.h,
                                  SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE);
    } else {
        std::int32_t width = 0;
        std::int32_t height = 0;
        windowedSize(windowScale, width, height);
        window = SDL_CreateWindow("Main", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE);
    }
    if (window == nullptr) {
        std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    if (!createRenderer()) {
        closeDisplay();
        return false;
    }
    keepWholePicture();
    minimised = false;
    // The new window is meant to be in front; a focus loss says otherwise.
    hasFocus = true;
    frontStale = true;
    return true;
}

bool SdlPlatform::createRenderer() {
    renderer = SDL_CreateRenderer(window, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (renderer == nullptr) {
        std::fprintf(stderr, "cannot create the renderer: %s\n", SDL_GetError());
        return false;
    }
    SDL_RenderSetLogicalSize(renderer, kScreenWidth, kScreenHeight);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                kScreenHeight);
    if (texture == nullptr) {
        std::fprintf(stderr, "cannot create the screen texture: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void SdlPlatform::closeDisplay() {
    if (mouseAcquired) {
        releaseMouse();
    }
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    hasFocus = false;
    minimised = false;
    frontStale = false;
}

void SdlPlatform::flip() {
    chain.flip();
    presentFront();
}

void SdlPlatform::setPalette(const PaletteEntry* entries) {
    chain.setPalette(entries);
    frontStale = true;
}

void SdlPlatform::showCursor(bool visible) {
    cursorVisible = visible;
    if (videoStarted) {
        SDL_ShowCursor(cursorVisible || !mouseAcquired ? SDL_ENABLE : SDL_DISABLE);
    }
}

void SdlPlatform::showMessage(const char* text, const char* caption) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    if (mouseAcquired) {
        releaseMouse();
    }
    const QuitSignalsEndProgram signalEndsProgram;
    // Asked to quit before the box came up: nobody is waiting for it.
    if (quitSignalled()) {
        return;
    }
    // Without a window system the line above is all there is.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, window);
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
    if (minimised) {
        waitWhileMinimised();
    }
    // A change of mode can take the window system a tenth of a second, so a flood of
    // Alt+Enter taps comes to one change, the net result, however many are queued.
    if (fullscreenTogglePending) {
        fullscreenTogglePending = false;
        toggleFullscreen();
    }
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
    if (scancode == SDL_SCANCODE_PRINTSCREEN) {
        if (event.key.repeat == 0) {
            saveScreenshot();
        }
        return;
    }
    if (!windowKeys[scancode]) {
        tappedKeys[scancode] = true;
    }
}

// The picture as the player sees it: the visible image through the palette in force,
// at the game's own 320 x 240.
void SdlPlatform::saveScreenshot() const {
    if (screenshotFolder.empty()) {
        std::fprintf(stderr, "no folder for screenshots: neither XDG_PICTURES_DIR nor HOME is set\n");
        return;
    }
    const std::string path = nextScreenshotPath(screenshotFolder, std::time(nullptr));
    if (path.empty()) {
        return;
    }
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3);
    chain.captureRgb(rgb.data());
    if (writePngRgb(path, rgb.data(), kScreenWidth, kScreenHeight)) {
        std::fprintf(stderr, "screenshot saved to %s\n", path.c_str());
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

void SdlPlatform::toggleFullscreen() {
    if (window == nullptr) {
        return;
    }
    fullscreen = !fullscreen;
    if (fullscreen) {
        const SDL_Rect desktop = desktopBounds();
        SDL_SetWindowPosition(window, desktop.x, desktop.y);
        SDL_SetWindowSize(window, desktop.w, desktop.h);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        std::int32_t width = 0;
        std::int32_t height = 0;
        windowedSize(windowScale, width, height);
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, width, height);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        keepWholePicture();
    }
    frontStale = true;
}

// Below 320 x 240 the picture could only be scaled by a fraction. The limit is set
// again after anything that may rebuild the window (a renderer that wants another
// kind of window, leaving full screen), since a rebuilt window forgets it.
void SdlPlatform::keepWholePicture() {
    SDL_SetWindowMinimumSize(window, kScreenWidth, kScreenHeight);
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

void SdlPlatform::presentFront() {
    if (renderer == nullptr || minimised) {
        return;
    }
    chain.convertToArgb(argbPixels.data());
    SDL_UpdateTexture(texture, nullptr, argbPixels.data(), kArgbPitch);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    frontStale = false;
}

} // namespace failsafe
