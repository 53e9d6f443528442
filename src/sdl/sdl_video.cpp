// The SDL backend's window, its renderer and the picture shown in it;
// sdl_platform.cpp has the keys, the mouse, the clock and the window system's events.
#include "platform/failure_report.h"
#include "platform/window_fit.h"
#include "png/png_writer.h"
#include "sdl/sdl_platform.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace failsafe {

namespace {

// The picture as drawn at render scale 1 (320 x 240, wider at a wider aspect) and
// the render scale: the window is a whole factor of the former, never below the
// latter, so that a picture drawn at scale N shows every pixel whole.
struct BasePicture {
    std::int32_t width;
    std::int32_t height;
    std::int32_t renderScale;
};

BasePicture basePictureOf(const PictureSize& picture) {
    const std::int32_t renderScale = SDL_max(1, picture.height / kScreenHeight);
    return BasePicture{picture.width / renderScale, kScreenHeight, renderScale};
}

// The part of the window's display that the desktop's panels leave free; the first
// display's before there is a window.
SDL_Rect usableArea(SDL_Window* window) {
    const int display = window != nullptr ? SDL_max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_Rect area{0, 0, kScreenWidth, kScreenHeight};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0) {
        SDL_GetDisplayBounds(display, &area);
    }
    return area;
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

bool SdlPlatform::startVideo() {
    if (videoStarted) {
        return true;
    }
    // Whole-pixel scaling of the game's picture wants no smoothing.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The renderer would divide the motion events' counts by the picture's scale; the
    // game turns by the mouse's own counts, whatever the window's size.
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
    preferVisibleVideoDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reportFailure(std::string("cannot start the video: ") + SDL_GetError());
        return false;
    }
    videoStarted = true;
    return true;
}

PictureSize SdlPlatform::desktopSize() {
    SDL_DisplayMode mode{};
    if (!startVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return PictureSize{0, 0};
    }
    return PictureSize{mode.w, mode.h};
}

bool SdlPlatform::openDisplay(const PictureSize& size) {
    if (!startVideo()) {
        return false;
    }
    chain.resize(size);
    argbPixels.assign(static_cast<std::size_t>(size.pixels()), 0);
    pads.start();
    // Sound starts with the game, once its data has been found; it never keeps the
    // game from starting.
    if (!soundFolder.empty()) {
        audio.start(soundFolder, soundPercent);
    }
    if (fullscreen) {
        const SDL_Rect desktop = desktopBounds();
        window = SDL_CreateWindow("Main", desktop.x, desktop.y, desktop.w, desktop.h,
                                  SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE);
    } else {
        // The frame is known only once the window is up; placeWindow fits it then.
        const SDL_Rect area = usableArea(nullptr);
        const BasePicture base = basePictureOf(size);
        const WindowFit fit = fitWindowScale(windowScale, base.width, base.height, area.w, area.h, 0, 0);
        const std::int32_t factor = SDL_max(fit.factor, base.renderScale);
        window = SDL_CreateWindow("Main", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, base.width * factor,
                                  base.height * factor, SDL_WINDOW_RESIZABLE);
    }
    if (window == nullptr) {
        reportFailure(std::string("cannot open the window: ") + SDL_GetError());
        return false;
    }
    if (!fullscreen) {
        placeWindow();
    }
    if (!createRenderer()) {
        closeDisplay();
        return false;
    }
    startPacing();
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
        reportFailure(std::string("cannot create the renderer: ") + SDL_GetError());
        return false;
    }
    const PictureSize& picture = chain.size();
    SDL_RenderSetLogicalSize(renderer, picture.width, picture.height);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                picture.width, picture.height);
    if (texture == nullptr) {
        reportFailure(std::string("cannot create the screen texture: ") + SDL_GetError());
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
    waitForFrameShare();
    presentFront();
}

// The cap is set once the renderer says whether vsync came with it: a renderer that
// could not have it leaves the game unpaced but for the cap.
void SdlPlatform::startPacing() {
    SDL_RendererInfo info{};
    const bool vsyncPaces =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode{};
    const int display = SDL_max(0, SDL_GetWindowDisplayIndex(window));
    const std::int32_t refresh = SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    pacer = FramePacer(frameRateCap(maxFps, vsyncPaces, refresh), counterFrequency());
}

// Sleeps out what is left of the frame's share of a second before it is shown; the
// game's clock measures the frame with the sleep in it.
void SdlPlatform::waitForFrameShare() {
    const std::int64_t wait = pacer.countsToWait(counterValue());
    if (wait > 0) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(wait * 1'000'000'000 / counterFrequency()));
    }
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

// The picture as the player sees it: the visible image through the palette in force,
// at the size the game draws it.
void SdlPlatform::saveScreenshot() const {
    const std::string path = nextScreenshotPath ? nextScreenshotPath() : std::string();
    if (path.empty()) {
        return;
    }
    const PictureSize& picture = chain.size();
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(picture.pixels()) * 3);
    chain.captureRgb(rgb.data());
    if (writePngRgb(path, rgb.data(), picture.width, picture.height)) {
        std::fprintf(stderr, "screenshot saved to %s\n", path.c_str());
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
        SDL_SetWindowFullscreen(window, 0);
        placeWindow();
        keepWholePicture();
    }
    frontStale = true;
}

// The window manager's frame around the window: its width and height together; 0
// where there is none, or none yet.
static SDL_Point frameSize(SDL_Window* window) {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
        return SDL_Point{0, 0};
    }
    return SDL_Point{left + right, top + bottom};
}

// The window, frame and all, at the chosen scale or the largest whole one that fits
// the desktop's free area, centred in that area. A scale too large is said once.
void SdlPlatform::placeWindow() {
    const SDL_Rect area = usableArea(window);
    int top = 0;
    int left = 0;
    // Without a window manager there is no frame, and SDL says so by failing.
    if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) != 0) {
        top = left = 0;
    }
    const SDL_Point frame = frameSize(window);
    frameUnknown = frame.x == 0 && frame.y == 0;
    const BasePicture base = basePictureOf(chain.size());
    const WindowFit fit =
        fitWindowScale(windowScale, base.width, base.height, area.w, area.h, frame.x, frame.y);
    if (fit.capped && !scaleCapSaid) {
        // The frame may still change the factor, so the line names none.
        std::fprintf(
            stderr,
            "scale %d does not fit the desktop's free %dx%d: the window takes the largest that does\n",
            windowScale, area.w, area.h);
        scaleCapSaid = true;
    }
    const std::int32_t factor = SDL_max(fit.factor, base.renderScale);
    const std::int32_t width = base.width * factor;
    const std::int32_t height = base.height * factor;
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, area.x + left + SDL_max(0, (area.w - frame.x - width) / 2),
                          area.y + top + SDL_max(0, (area.h - frame.y - height) / 2));
}

// The window manager tells the frame's size only once the window is up: the window
// is placed again when it first does. Later changes of the frame (a maximised window
// that loses it) are the player's doing and stay.
void SdlPlatform::keepWindowInFreeArea() {
    if (window == nullptr || fullscreen || !frameUnknown) {
        return;
    }
    const SDL_Point frame = frameSize(window);
    if (frame.x != 0 || frame.y != 0) {
        placeWindow();
    }
}

// Below the picture's own size it could only be scaled by a fraction. The limit is set
// again after anything that may rebuild the window (a renderer that wants another
// kind of window, leaving full screen), since a rebuilt window forgets it.
void SdlPlatform::keepWholePicture() {
    SDL_SetWindowMinimumSize(window, chain.size().width, chain.size().height);
}

void SdlPlatform::presentFront() {
    if (renderer == nullptr || minimised) {
        return;
    }
    // Straight into the texture's own memory where the renderer lends it: at render
    // scale 4 that saves copying a 5 MB picture once more every frame.
    void* lent = nullptr;
    int lentPitch = 0;
    if (SDL_LockTexture(texture, nullptr, &lent, &lentPitch) == 0) {
        chain.convertToArgb(static_cast<std::uint32_t*>(lent), lentPitch / 4, sharedPool);
        SDL_UnlockTexture(texture);
    } else {
        chain.convertToArgb(argbPixels.data());
        SDL_UpdateTexture(texture, nullptr, argbPixels.data(), chain.size().width * 4);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    frontStale = false;
}

} // namespace failsafe
