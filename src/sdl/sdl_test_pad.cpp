/*
 * Plays a virtual SDL joystick from a script: text commands in the file an environment variable
 * names. start opens the file, each poll applies the lines completed since the last one, and the
 * resulting changes reach the game through SDL as a real pad's would. Without the variable no file
 * is opened and poll does nothing. stop must run while SDL's joystick subsystem is still up, since
 * it detaches the device.
 */
#include "sdl/sdl_test_pad.h"

#include "platform/pad_mapping.h"

#include <SDL.h>
#include <array>
#include <cstdlib>
#include <string>

namespace failsafe {

namespace {

// In the order of the axis indices: a name's position here is passed to SDL as the axis number.
constexpr std::array<const char*, kPadAxisCount> kAxisNames{"leftx",  "lefty",       "rightx",
                                                            "righty", "lefttrigger", "righttrigger"};

// Gives -1 for an unknown name and for an axis, which apply then refuses as a button.
std::int32_t buttonNamed(std::string_view name) {
    const std::int32_t control = padControlNamed(name);
    return control == kNoPadControl || kPadControls[control].isAxis ? -1 : kPadControls[control].index;
}

std::int32_t axisNamed(std::string_view name) {
    for (std::int32_t i = 0; i < kPadAxisCount; ++i) {
        if (name == kAxisNames[i]) {
            return i;
        }
    }
    return -1;
}

// A trigger's raw axis runs over the whole range, from -32768 let go to 32767
// pulled fully; a stick's is centred on 0.
Sint16 rawAxis(std::int32_t axis, double value) {
    if (axis == PadLeftTrigger || axis == PadRightTrigger) {
        // 0 gives -32768 and 1 gives 32767. Clamping first keeps the result within 16 bits.
        return static_cast<Sint16>(std::clamp(value, 0.0, 1.0) * 65535.0 - 32768.0);
    }
    return static_cast<Sint16>(std::clamp(value, -1.0, 1.0) * 32767.0);
}

// SDL ends a rumble by asking for one of strength 0: that is no shake.
int SDLCALL reportRumble(void*, Uint16 low, Uint16 high) {
    if (low != 0 || high != 0) {
        std::fprintf(stderr, "test pad: rumble\n");
    }
    return 0;
}

// The next word of a line, and the rest after it.
std::string_view nextWord(std::string_view& rest) {
    while (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
    }
    // find gives npos for the last word, which min turns into the length left. From "axis leftx
    // 0.5" the word is "axis" and the rest " leftx 0.5"; an exhausted line gives an empty word.
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

} // namespace

SdlTestPad::~SdlTestPad() {
    stop();
}

void SdlTestPad::start() {
    const char* path = std::getenv(kCommandsVariable);
    // A file already open is kept, along with the place reached in it.
    if (path == nullptr || *path == '\0' || commands != nullptr) {
        return;
    }
    commands = std::fopen(path, "rb");
    if (commands == nullptr) {
        std::fprintf(stderr, "test pad: cannot open %s\n", path);
    }
}

void SdlTestPad::stop() {
    unplug();
    if (commands != nullptr) {
        std::fclose(commands);
        commands = nullptr;
    }
}

void SdlTestPad::poll() {
    if (commands == nullptr) {
        return;
    }
    char buffer[256];
    // The test appends as the game runs: the end of the file is only where it is now.
    while (std::fgets(buffer, sizeof buffer, commands) != nullptr) {
        // A line may arrive in pieces, because it is longer than the buffer or only half written.
        // It gathers here across polls until its newline comes.
        partialLine += buffer;
        if (partialLine.back() == '\n') {
            partialLine.pop_back();
            apply(partialLine);
            partialLine.clear();
        }
    }
    // Clears the end-of-file mark, which could otherwise keep later reads from seeing appended
    // lines.
    std::clearerr(commands);
}

void SdlTestPad::apply(std::string_view line) {
    std::string_view rest = line;
    const std::string_view verb = nextWord(rest);
    const std::string_view name = nextWord(rest);
    // A string of its own, because atof needs a terminated one.
    const std::string value(nextWord(rest));
    const std::int32_t button = buttonNamed(name);
    const std::int32_t axis = axisNamed(name);
    if (verb == "plug") {
        plug();
    } else if (verb == "unplug") {
        unplug();
    } else if (verb == "button" && button >= 0 && joystick != nullptr) {
        // Any value but "1", even a missing one, releases the button.
        SDL_JoystickSetVirtualButton(joystick, button, value == "1" ? SDL_PRESSED : SDL_RELEASED);
    } else if (verb == "axis" && axis >= 0 && joystick != nullptr) {
        // atof gives 0 for text that is no number, which centres a stick or lets a trigger go.
        SDL_JoystickSetVirtualAxis(joystick, axis, rawAxis(axis, std::atof(value.c_str())));
    } else {
        // Reached by an unknown verb or control, and by a button or axis command while nothing is
        // plugged in. The length is passed because a string_view need not be terminated.
        std::fprintf(stderr, "test pad: cannot act on '%.*s'\n", static_cast<int>(line.size()), line.data());
        return;
    }
    std::fprintf(stderr, "test pad: %.*s\n", static_cast<int>(line.size()), line.data());
}

void SdlTestPad::plug() {
    if (joystick != nullptr) {
        return;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // Declared a game controller, so that it is treated as a pad and not as a plain joystick.
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = kPadAxisCount;
    desc.nbuttons = kPadButtonCount;
    desc.name = "Failsafe test pad";
    desc.Rumble = reportRumble;
    const int deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    // This handle is for setting the controls; SdlPads opens the device for itself when its event
    // arrives.
    joystick = deviceIndex < 0 ? nullptr : SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) {
        std::fprintf(stderr, "test pad: cannot attach: %s\n", SDL_GetError());
    }
}

void SdlTestPad::unplug() {
    if (joystick == nullptr) {
        return;
    }
    // Taken before the close, after which the handle is no longer valid. Detaching needs a device
    // index, and that can shift as devices come and go, so the loop finds the current one by this
    // id.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            return;
        }
    }
}

} // namespace failsafe
