/*
 * Keeps a fixed set of slots for the open pads and merges them into one PadState and one shake.
 * start brings up SDL's controller subsystem, handleEvent then fills and empties the slots as
 * devices come and go, and read and rumble walk the slots in use. A free slot is a null pointer,
 * so before start and after stop there is simply nothing to read. stop closes the pads before the
 * subsystem goes down, and may be called twice.
 */
#include "sdl/sdl_pads.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace failsafe {

namespace {

// read casts plain indices to SDL's enums, so both numberings must agree. SDL's buttons after the
// right of the D-pad are left out.
static_assert(kPadButtonCount == SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1);
static_assert(std::int32_t{PadSouth} == SDL_CONTROLLER_BUTTON_A &&
              std::int32_t{PadDpadRight} == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(kPadAxisCount == SDL_CONTROLLER_AXIS_MAX);
static_assert(std::int32_t{PadRightTrigger} == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

// A shot's kick: strong and short, felt and gone before the next shot.
constexpr Uint16 kRumbleLow = 0xC000;
// Of 65535 at most: the low motor gets 49152, about three quarters, and this one about half.
constexpr Uint16 kRumbleHigh = 0x8000;
constexpr Uint32 kRumbleMs = 120;

// The raw range is lopsided: 32767 gives 1, while -32768 gives slightly less than -1 and is
// clamped.
float axisValue(Sint16 raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

bool isRegularFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

} // namespace

SdlPads::SdlPads(std::string file) : mappingFile(std::move(file)) {}

SdlPads::~SdlPads() {
    stop();
}

void SdlPads::start() {
    if (started) {
        return;
    }
    // SDL reads SDL_GAMECONTROLLERCONFIG itself as the subsystem starts.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        // started stays false, so stop has nothing to undo and a later start tries again.
        std::fprintf(stderr, "playing without gamepads: %s\n", SDL_GetError());
        return;
    }
    started = true;
    // Read before any event is handled, so that a joystick the file describes is already known
    // when handleEvent checks it.
    loadMappingFile();
    // Pads plugged in already arrive as events, as those plugged in later do.
    testPad.start();
}

void SdlPads::loadMappingFile() const {
    // An absent file passes without a word; only one that opens but cannot be read as mappings is
    // reported.
    if (mappingFile.empty() || !isRegularFile(mappingFile)) {
        return;
    }
    if (SDL_GameControllerAddMappingsFromFile(mappingFile.c_str()) < 0) {
        std::fprintf(stderr, "cannot read the pad mappings in %s: %s\n", mappingFile.c_str(), SDL_GetError());
    }
}

void SdlPads::stop() {
    if (!started) {
        return;
    }
    for (SDL_GameController*& pad : pads) {
        if (pad != nullptr) {
            SDL_GameControllerClose(pad);
            pad = nullptr;
        }
    }
    // The test pad's joystick is closed and detached while the subsystem still runs.
    testPad.stop();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started = false;
}

void SdlPads::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // An added event carries a device index, a removed one an instance id, hence the different
        // parameters of open and close.
        open(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        close(event.cdevice.which);
        break;
    case SDL_JOYDEVICEADDED:
        // This event comes for pads SDL knows too; those are opened through their own event above.
        if (SDL_IsGameController(event.jdevice.which) == SDL_FALSE) {
            std::fprintf(stderr,
                         "the joystick '%s' is no pad SDL knows; a line for it in %s would make it one\n",
                         SDL_JoystickNameForIndex(event.jdevice.which),
                         mappingFile.empty() ? "gamecontrollerdb.txt" : mappingFile.c_str());
        }
        break;
    default:
        break;
    }
}

void SdlPads::open(std::int32_t deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* pad : pads) {
        // A pad present at start can be announced twice.
        if (pad != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) {
            return;
        }
    }
    // The first free slot is taken, so a pulled pad's place is used again. With all kMaxPads
    // taken, a further pad is ignored.
    const auto slot = std::find(pads.begin(), pads.end(), nullptr);
    if (slot == pads.end()) {
        return;
    }
    *slot = SDL_GameControllerOpen(deviceIndex);
    // A failed open has stored null, which leaves the slot free.
    if (*slot == nullptr) {
        std::fprintf(stderr, "cannot open the pad at %d: %s\n", deviceIndex, SDL_GetError());
        return;
    }
    std::fprintf(stderr, "pad connected: %s\n", SDL_GameControllerName(*slot));
}

void SdlPads::close(std::int32_t instanceId) {
    for (SDL_GameController*& pad : pads) {
        if (pad != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == instanceId) {
            std::fprintf(stderr, "pad disconnected: %s\n", SDL_GameControllerName(pad));
            SDL_GameControllerClose(pad);
            pad = nullptr;
        }
    }
}

// Buttons held on any pad, and each axis as far as any pad pushes it.
PadState SdlPads::read() const {
    PadState state;
    for (SDL_GameController* pad : pads) {
        if (pad == nullptr) {
            continue;
        }
        for (std::int32_t b = 0; b < kPadButtonCount; ++b) {
            state.buttons[b] = state.buttons[b] || SDL_GameControllerGetButton(
                                                       pad, static_cast<SDL_GameControllerButton>(b)) != 0;
        }
        for (std::int32_t a = 0; a < kPadAxisCount; ++a) {
            const float value =
                axisValue(SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(a)));
            // The larger push wins whatever its sign: 0.3 on one pad and -0.8 on another read as
            // -0.8. On a tie the earlier slot's value stays.
            if (std::abs(value) > std::abs(state.axes[a])) {
                state.axes[a] = value;
            }
        }
    }
    return state;
}

void SdlPads::rumble() {
    for (SDL_GameController* pad : pads) {
        // A pad without motors says so by failing; nothing more is wanted of it.
        if (pad != nullptr) {
            SDL_GameControllerRumble(pad, kRumbleLow, kRumbleHigh, kRumbleMs);
        }
    }
}

} // namespace failsafe
