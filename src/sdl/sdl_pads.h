#pragma once

#include "platform/pad_mapping.h"
#include "sdl/sdl_test_pad.h"

#include <array>
#include <cstdint>
#include <string>

struct _SDL_GameController;
union SDL_Event;

namespace failsafe {

// The pads SDL's GameController API knows, opened as they are plugged in and closed
// as they are pulled out; together they read as one pad. SDL knows a pad from its
// own database, from SDL_GAMECONTROLLERCONFIG and from the player's mapping file.
class SdlPads {
public:
    static constexpr std::int32_t kMaxPads = 8;

    // The player's mapping file, in SDL's gamecontrollerdb.txt form; empty or absent:
    // SDL's own mappings only.
    explicit SdlPads(std::string mappingFile);
    ~SdlPads();
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;

    // Once video runs, so that the pads' events arrive with the window's.
    void start();
    void stop();
    void handleEvent(const SDL_Event& event);
    // Called each time events have been drained.
    void afterDrain() { testPad.poll(); }

    PadState read() const;
    void rumble();

private:
    void loadMappingFile() const;
    void open(std::int32_t deviceIndex);
    void close(std::int32_t instanceId);

    std::string mappingFile;
    std::array<_SDL_GameController*, kMaxPads> pads{};
    bool started = false;
    SdlTestPad testPad;
};

} // namespace failsafe
