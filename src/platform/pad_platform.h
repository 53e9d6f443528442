#pragma once

#include "platform/forwarding_platform.h"
#include "platform/pad_mapping.h"

#include <cstdint>

namespace failsafe {

// Where a backend's pads and turning keys are read, and its pads shaken.
class ControlSource {
public:
    virtual ~ControlSource() = default;
    // The devices as they are now; no pad is a pad at rest.
    virtual ControlReading readControls() = 0;
    // A short shake of every pad that can, for the player's own shot.
    virtual void rumble() = 0;
};

// The pads and turning keys handed to the game as the keys and mouse counts it
// already reads, on top of the backend's own keyboard and mouse. It sits between
// the backend and anything that records, so that a demo holds the pad's input as
// keys and counts and replays without it.
class PadPlatform final : public ForwardingPlatform {
public:
    PadPlatform(Platform& device, ControlSource& controls, const PadOptions& options);

    bool keyDown(std::int32_t virtualKey) override;
    MouseReading readMouse() override;
    // The game lets go of the mouse exactly while the PDA is up.
    void setMouseInUse(bool inUse) override;
    void playSound(SoundEffect effect, float pan, float volume) override;
    void drainEvents() override;

private:
    double secondsSinceLastDrain();

    ControlSource& source;
    PadMapper mapper;
    bool rumble;
    bool onPda = false;
    bool counted = false;
    std::int64_t lastCount = 0;
};

} // namespace failsafe
