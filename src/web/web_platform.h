#pragma once

#include "platform/flip_chain.h"
#include "platform/motion_sum.h"
#include "platform/pad_platform.h"
#include "platform/platform.h"
#include "web/web_audio.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace failsafe {

// The game's machine in a web browser, on emscripten's html5 API. Keys come from
// the page's key events by their physical code, the mouse through pointer lock,
// which the browser grants only on a click. The visible image goes through the
// palette into the page's canvas, at the size the picture is drawn, once per
// animation frame; the page scales it by a whole factor. Pads come through the
// page's Gamepad API, read as a ControlSource for a PadPlatform above it.
class WebPlatform final : public Platform, public ControlSource {
public:
    WebPlatform();
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // Draws the visible picture into the canvas when a flip or a palette change has
    // altered it; the browser shows the canvas when the animation frame ends.
    void presentIfChanged();

    bool keyDown(std::int32_t virtualKey) override;
    MouseReading readMouse() override;
    std::int64_t counterFrequency() override;
    std::int64_t counterValue() override;
    bool openDisplay(const PictureSize& size) override;
    void closeDisplay() override;
    LockedSurface lockBackBuffer() override { return chain.lockBack(); }
    void unlockBackBuffer() override {}
    void flip() override;
    void setPalette(const PaletteEntry* entries) override;
    void showCursor(bool visible) override;
    // The browser lets go of the mouse on Escape anyway, and takes it back only on a
    // click; so the lock stays while the PDA is up, and closing it needs no click.
    void setMouseInUse(bool) override {}
    void playSound(SoundEffect effect, float pan, float volume) override { audio.play(effect, pan, volume); }
    // The folder of the effects' WAV files in the page's file system, opened with
    // the display.
    void useSoundFolder(const std::string& folder) { soundFolder = folder; }
    void showMessage(const char* text, const char* caption) override;
    void drainEvents() override;

    // Every pad the page has, in the Gamepad API's standard layout; the page has no
    // turning keys of its own.
    ControlReading readControls() override;
    void rumble() override;

    // The page's events, from emscripten's callbacks.
    void onKey(const char* code, bool down);
    void onMouseMove(std::int32_t movementX);
    void onMouseButton(std::int32_t button, bool down);
    void onPointerLock(bool locked);
    void onFocusLost();
    // The page's touch controls: a game key by its virtual-key code, the turning
    // drag as mouse counts and the fire button as the first button. They need no
    // pointer lock, which touch screens do not have.
    void onTouchKey(std::int32_t virtualKey, bool down);
    void onTouchTurn(std::int32_t counts) { pendingMotion.add(counts); }
    void onTouchFire(bool down);

private:
    void setListening(bool on);

    // Held keys follow the events; a key pressed since the last drain reads as
    // down for the frame after it even when it is already up again.
    std::array<bool, 256> heldKeys{};
    std::array<bool, 256> tappedKeys{};
    std::array<bool, 256> pendingTaps{};
    // Held by the touch controls, apart from the keyboard's, so that neither lets go
    // of a key the other holds.
    std::array<bool, 256> touchKeys{};

    FlipChain chain;
    std::vector<std::uint8_t> rgbaPixels;
    MotionSum pendingMotion;
    bool firstButton = false;
    bool touchFire = false;
    // A fire tap shorter than a frame still fires once.
    bool touchFireTapped = false;
    bool pointerLocked = false;
    bool listening = false;
    bool displayOpen = false;
    bool frontStale = false;
    WebAudio audio;
    std::string soundFolder;
};

} // namespace failsafe
