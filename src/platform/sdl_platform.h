#pragma once

#include "platform/flip_chain.h"
#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace failsafe {

// The game's machine on SDL2. The 8-bit flipping display lives in a FlipChain; the
// window shows its visible image through the palette, scaled by the largest whole
// factor that fits, on black. Video starts with the display, so that a failure
// before it (no data) needs no window system.
class SdlPlatform final : public Platform {
public:
    static constexpr std::int32_t kScancodeCount = 512;

    SdlPlatform();
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool keyDown(std::int32_t virtualKey) override;
    MouseReading readMouse() override;
    std::int64_t counterFrequency() override;
    std::int64_t counterValue() override;
    bool openDisplay() override;
    void closeDisplay() override;
    LockedSurface lockBackBuffer() override { return chain.lockBack(); }
    void unlockBackBuffer() override {}
    void flip() override;
    void setPalette(const PaletteEntry* entries) override;
    void showCursor(bool visible) override;
    void showMessage(const char* text, const char* caption) override;
    void drainEvents() override;

private:
    bool isHeldOrTapped(std::int32_t scancode) const;
    bool startVideo();
    bool createRenderer();
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void waitWhileMinimised();
    void toggleFullscreen();
    void acquireMouse();
    void releaseMouse();
    void presentFront();

    // The keyboard state moves only when events are drained; a key pressed and
    // released between two drains still reads as down for the frame after them.
    std::array<bool, kScancodeCount> tappedKeys{};

    FlipChain chain;
    std::vector<std::uint32_t> argbPixels;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool videoStarted = false;
    bool quitRequested = false;
    bool hasFocus = false;
    bool mouseAcquired = false;
    bool minimised = false;
    bool fullscreen = true;
    bool cursorVisible = true;
    // A palette change or a repaint waits for the next flip or event drain, so that
    // a frame that changes the palette and flips waits for one vertical blank only.
    bool frontStale = false;
};

} // namespace failsafe
