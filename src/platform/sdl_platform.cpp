#include "platform/sdl_platform.h"

#include <SDL.h>
#include <array>
#include <cstdio>
#include <string>

namespace failsafe {

namespace {

static_assert(SdlPlatform::kScancodeCount == SDL_NUM_SCANCODES);

constexpr std::int32_t kArgbPitch = kScreenWidth * 4;
// Checked again now and then while minimised, so that nothing is missed if the
// window system says little.
constexpr std::int32_t kMinimisedWaitMs = 250;

struct KeyBinding {
    std::int32_t virtualKey;
    SDL_Scancode scancode;
    SDL_Scancode alternative;
};

// The game's keys by Windows virtual-key code; both Enter keys count as Return, as
// they do on Windows.
constexpr std::array<KeyBinding, 12> kKeyBindings{{
    {VkReturn, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER},
    {VkEscape, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_UNKNOWN},
    {VkSpace, SDL_SCANCODE_SPACE, SDL_SCANCODE_UNKNOWN},
    {VkLeft, SDL_SCANCODE_LEFT, SDL_SCANCODE_UNKNOWN},
    {VkUp, SDL_SCANCODE_UP, SDL_SCANCODE_UNKNOWN},
    {VkRight, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UNKNOWN},
    {VkDown, SDL_SCANCODE_DOWN, SDL_SCANCODE_UNKNOWN},
    {VkA, SDL_SCANCODE_A, SDL_SCANCODE_UNKNOWN},
    {VkD, SDL_SCANCODE_D, SDL_SCANCODE_UNKNOWN},
    {VkS, SDL_SCANCODE_S, SDL_SCANCODE_UNKNOWN},
    {VkW, SDL_SCANCODE_W, SDL_SCANCODE_UNKNOWN},
    {VkF12, SDL_SCANCODE_F12, SDL_SCANCODE_UNKNOWN},
}};

const KeyBinding* bindingFor(std::int32_t virtualKey) {
    for (const KeyBinding& binding : kKeyBindings) {
        if (binding.virtualKey == virtualKey) {
            return &binding;
        }
    }
    return nullptr;
}

bool isEnterKey(SDL_Keycode key) {
    return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

// The window's size when it is not full-screen: the picture at half the largest
// whole factor that the desktop takes, so that the window and its frame fit.
void windowedSize(std::int32_t& width, std::int32_t& height) {
    std::int32_t factor = 2;
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(0, &bounds) == 0) {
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

SdlPlatform::SdlPlatform() : argbPixels(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0) {}

SdlPlatform::~SdlPlatform() {
    closeDisplay();
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Quit();
}

bool SdlPlatform::keyDown(std::int32_t virtualKey) {
    if (virtualKey == VkF12 && quitRequested) {
        return true;
    }
    const KeyBinding* binding = bindingFor(virtualKey);
    if (!videoStarted || binding == nullptr) {
        return false;
    }
    // Alt+Enter belongs to the window, not to the game.
    if (virtualKey == VkReturn && (SDL_GetModState() & KMOD_ALT) != 0) {
        return false;
    }
    return isHeldOrTapped(binding->scancode) ||
           (binding->alternative != SDL_SCANCODE_UNKNOWN && isHeldOrTapped(binding->alternative));
}

bool SdlPlatform::isHeldOrTapped(std::int32_t scancode) const {
    return SDL_GetKeyboardState(nullptr)[scancode] != 0 || tappedKeys[scancode];
}

MouseReading SdlPlatform::readMouse() {
    MouseReading reading{};
    // Like a foreground-only device: nothing comes through while the mouse is not ours.
    if (!mouseAcquired) {
        return reading;
    }
    int motionX = 0;
    const Uint32 buttons = SDL_GetRelativeMouseState(&motionX, nullptr);
    reading.motionX = motionX;
    reading.firstButton = (buttons & SDL_BUTTON_LMASK) != 0;
    return reading;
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
    const SDL_Rect desktop = desktopBounds();
    window = SDL_CreateWindow("Main", desktop.x, desktop.y, desktop.w, desktop.h,
                              SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window, kScreenWidth, kScreenHeight);
    if (!createRenderer()) {
        closeDisplay();
        return false;
    }
    fullscreen = true;
    minimised = false;
    // The new window is meant to be in front; a focus loss says otherwise.
    hasFocus = true;
    frontStale = true;
    return true;
}

bool SdlPlatform::createRenderer() {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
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
    if (window != nullptr && hasFocus && !mouseAcquired) {
        acquireMouse();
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
        if (event.key.keysym.scancode >= 0 && event.key.keysym.scancode < kScancodeCount) {
            tappedKeys[event.key.keysym.scancode] = true;
        }
        if (event.key.repeat == 0 && isEnterKey(event.key.keysym.sym) &&
            (event.key.keysym.mod & KMOD_ALT) != 0) {
            toggleFullscreen();
        }
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(event);
        break;
    default:
        break;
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
    while (minimised && !quitRequested) {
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
        windowedSize(width, height);
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, width, height);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    frontStale = true;
}

void SdlPlatform::acquireMouse() {
    SDL_SetRelativeMouseMode(SDL_TRUE);
    // Motion from before the mouse came back must not turn the view.
    SDL_GetRelativeMouseState(nullptr, nullptr);
    mouseAcquired = true;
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
