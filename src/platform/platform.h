#pragma once

#include "platform/sound_effect.h"

#include <cstdint>

namespace failsafe {

// Windows virtual-key codes: the game names its keys by them on every platform.
enum VirtualKey : std::int32_t {
    VkReturn = 0x0D,
    VkEscape = 0x1B,
    VkSpace = 0x20,
    VkLeft = 0x25,
    VkUp = 0x26,
    VkRight = 0x27,
    VkDown = 0x28,
    VkA = 0x41,
    VkD = 0x44,
    VkS = 0x53,
    VkW = 0x57,
    VkF12 = 0x7B,
};

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
};

struct MouseReading {
    std::int32_t motionX = 0; // device counts since the previous read; positive to the right
    bool firstButton = false;
};

struct LockedSurface {
    std::uint8_t* pixels = nullptr;
    std::int32_t pitch = 0; // bytes from one row to the next, at least the picture's width
};

inline constexpr std::int32_t kScreenWidth = 320;
inline constexpr std::int32_t kScreenHeight = 240;
inline constexpr std::int32_t kPaletteSize = 256;

// The size of the game's picture: 320 x 240 unless the player chose a render scale
// or a wider aspect.
struct PictureSize {
    std::int32_t width = kScreenWidth;
    std::int32_t height = kScreenHeight;

    std::int32_t pixels() const { return width * height; }
    bool operator==(const PictureSize&) const = default;
};

// The few things the game needs of the machine it runs on. The game core talks to
// the outside world through this and nothing else.
class RenderPool;

class Platform {
public:
    virtual ~Platform() = default;

    // True while the key is down at the moment of the call.
    virtual bool keyDown(std::int32_t virtualKey) = 0;
    // Motion gathered since the previous read, and the first button.
    virtual MouseReading readMouse() = 0;

    // A monotonic counter and its ticks per second; frequency 0 means no counter.
    virtual std::int64_t counterFrequency() = 0;
    virtual std::int64_t counterValue() = 0;

    // A display of palette indices of the given size (320 x 240 unless the player
    // chose otherwise) with one hidden buffer behind it.
    virtual bool openDisplay(const PictureSize& size) = 0;
    virtual void closeDisplay() = 0;
    virtual LockedSurface lockBackBuffer() = 0;
    virtual void unlockBackBuffer() = 0;
    // The hidden buffer becomes visible; the visible one becomes hidden.
    virtual void flip() = 0;
    // Takes effect on the visible picture at once, as an 8-bit display does.
    virtual void setPalette(const PaletteEntry* entries) = 0;
    // Threads the display may share the turning of a large picture into the window's
    // colours with, the ones the picture is drawn with; nullptr takes them back before
    // they go. A backend that shows the picture some other way ignores them.
    virtual void shareThreads(RenderPool* pool) { (void)pool; }
    virtual void showCursor(bool visible) = 0;
    // Whether the game reads the mouse at present. While it does not (the PDA is up),
    // a game in a window lets the pointer go, so that the window can be handled.
    virtual void setMouseInUse(bool inUse) = 0;

    // Starts one effect at once, mixed over whatever already plays. pan runs from -1
    // (left) to 1 (right), volume from 0 to 1. Never fails: without a sound device or
    // without the effect's file nothing is heard.
    virtual void playSound(SoundEffect effect, float pan, float volume) = 0;

    // Blocks until dismissed where a screen exists; always also its first line on
    // stderr (printMessageLine), the lines under it being failures said there already.
    virtual void showMessage(const char* text, const char* caption) = 0;

    // Handles what the window system has sent since the last call. A request to
    // quit (window closed, termination signal) makes F12 read as held from then on,
    // so the game ends exactly as it does on F12.
    virtual void drainEvents() = 0;
};

} // namespace failsafe
