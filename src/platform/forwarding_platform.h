#pragma once

#include "platform/platform.h"

namespace failsafe {

// A platform that hands every call to another one: the base of those that stand
// between the game and the real platform and change only a few of its answers.
class ForwardingPlatform : public Platform {
public:
    explicit ForwardingPlatform(Platform& target) : inner(target) {}

    bool keyDown(std::int32_t virtualKey) override { return inner.keyDown(virtualKey); }
    MouseReading readMouse() override { return inner.readMouse(); }
    std::int64_t counterFrequency() override { return inner.counterFrequency(); }
    std::int64_t counterValue() override { return inner.counterValue(); }
    bool openDisplay(const PictureSize& size) override { return inner.openDisplay(size); }
    void closeDisplay() override { inner.closeDisplay(); }
    LockedSurface lockBackBuffer() override { return inner.lockBackBuffer(); }
    void unlockBackBuffer() override { inner.unlockBackBuffer(); }
    void flip() override { inner.flip(); }
    void setPalette(const PaletteEntry* entries) override { inner.setPalette(entries); }
    void shareThreads(RenderPool* pool) override { inner.shareThreads(pool); }
    void showCursor(bool visible) override { inner.showCursor(visible); }
    void setMouseInUse(bool inUse) override { inner.setMouseInUse(inUse); }
    void playSound(SoundEffect effect, float pan, float volume) override {
        inner.playSound(effect, pan, volume);
    }
    void showMessage(const char* text, const char* caption) override { inner.showMessage(text, caption); }
    void drainEvents() override { inner.drainEvents(); }

protected:
    Platform& inner;
};

} // namespace failsafe
