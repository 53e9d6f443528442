#pragma once

#include "platform/flip_chain.h"
#include "platform/frame_pacer.h"
#include "platform/motion_sum.h"
#include "platform/pad_platform.h"
#include "platform/platform.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_options.h"
#include "sdl/sdl_pads.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace failsafe {

// The game's machine on SDL2. The 8-bit flipping display lives in a FlipChain; the
// window shows its visible image through the palette, scaled by the largest whole
// factor that fits, on black. Video starts with the display, so that a failure
// before it (no data) needs no window system. Its pads and turning keys are read
// through ControlSource, for a PadPlatform above it to hand to the game.
class SdlPlatform final : public Platform, public ControlSource {
public:
    static constexpr std::int32_t kScancodeCount = 512;

    explicit SdlPlatform(SdlOptions options = SdlOptions{});
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool keyDown(std::int32_t virtualKey) override;
    MouseReading readMouse() override;
    std::int64_t counterFrequency() override;
    std::int64_t counterValue() override;
    bool openDisplay(const PictureSize& size) override;
    // The first display's size, for an aspect that follows the screen's; 0 x 0 when
    // the video cannot start.
    PictureSize desktopSize();
    void closeDisplay() override;
    LockedSurface lockBackBuffer() override { return chain.lockBack(); }
    void unlockBackBuffer() override {}
    void flip() override;
    void setPalette(const PaletteEntry* entries) override;
    void shareThreads(RenderPool* pool) override { sharedPool = pool; }
    void showCursor(bool visible) override;
    void setMouseInUse(bool inUse) override { mouseInUse = inUse; }
    void playSound(SoundEffect effect, float pan, float volume) override { audio.play(effect, pan, volume); }
    void showMessage(const char* text, const char* caption) override;
    void drainEvents() override;

    ControlReading readControls() override;
    void rumble() override { pads.rumble(); }

    // Whether SDL knows a key by this name.
    static bool isKeyName(const std::string& name);
    bool isFullscreen() const { return fullscreen; }
    // True once the player has switched with Alt+Enter.
    bool wasFullscreenToggled() const { return fullscreenToggled; }

private:
    bool isHeldOrTapped(std::int32_t scancode) const;
    bool isAnyHeldOrTapped(const std::array<std::int32_t, kKeysPerBinding>& scancodes) const;
    bool startVideo();
    bool createRenderer();
    void handleEvent(const SDL_Event& event);
    void handleKeyDown(const SDL_Event& event);
    void saveScreenshot() const;
    void handleWindowEvent(const SDL_Event& event);
    std::int32_t scaledMotion(std::int32_t counts);
    void waitWhileMinimised();
    void toggleFullscreen();
    void placeWindow();
    void keepWindowInFreeArea();
    void keepWholePicture();
    void acquireMouse();
    void releaseMouse();
    void presentFront();
    void startPacing();
    void waitForFrameShare();

    // The keyboard state moves only when events are drained; a key pressed and
    // released between two drains still reads as down for the frame after them.
    std::array<bool, kScancodeCount> tappedKeys{};
    // Keys the window has taken for itself (the Enter of Alt+Enter) until released.
    std::array<bool, kScancodeCount> windowKeys{};
    // In the order of kGameKeys; SDL_SCANCODE_UNKNOWN is no key.
    std::array<std::array<std::int32_t, kKeysPerBinding>, kGameKeyCount> keyScancodes{};
    std::array<std::int32_t, kKeysPerBinding> screenshotScancodes{};
    // Left, then right; SDL_SCANCODE_UNKNOWN is no key.
    std::array<std::array<std::int32_t, kKeysPerBinding>, 2> turnScancodes{};
    // A first-button press seen since the last mouse read.
    bool pressLatched = false;
    MotionSum motionSum;
    double motionRemainder = 0.0;

    FlipChain chain;
    std::vector<std::uint32_t> argbPixels;
    // The renderer's threads, shared for the conversion of a large picture.
    RenderPool* sharedPool = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool videoStarted = false;
    bool quitRequested = false;
    bool hasFocus = false;
    bool mouseAcquired = false;
    bool mouseInUse = true;
    bool minimised = false;
    bool fullscreen = true;
    bool fullscreenToggled = false;
    // An odd number of Alt+Enter taps in this drain so far.
    bool fullscreenTogglePending = false;
    std::int32_t windowScale = 0;
    bool scaleCapSaid = false;
    // The window was last placed before the window manager told its frame.
    bool frameUnknown = false;
    bool vsync = true;
    std::int32_t maxFps = 0;
    FramePacer pacer;
    double mouseSpeed = 1.0;
    bool cursorVisible = true;
    // A palette change or a repaint waits for the next flip or event drain, so that
    // a frame that changes the palette and flips waits for one vertical blank only.
    bool frontStale = false;
    SdlAudio audio;
    std::string soundFolder;
    std::int32_t soundPercent = 100;
    SdlPads pads;
    std::function<std::string()> nextScreenshotPath;
};

} // namespace failsafe
