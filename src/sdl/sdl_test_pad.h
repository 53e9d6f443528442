#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

struct _SDL_Joystick;

namespace failsafe {

// For the window test only: a virtual pad inside SDL, driven by lines that the test
// appends to the file named by FAILSAFE_TEST_PAD_COMMANDS. Without that variable
// (as in every game a player runs) it does nothing. The lines:
//   plug | unplug                  attach or detach the pad
//   button NAME 0|1                a button by its pad_* name (south, dpup, ...)
//   axis NAME VALUE                an axis (leftx, lefty, rightx, righty,
//                                  lefttrigger, righttrigger) from -1 to 1
// Each line the pad has acted on is echoed on stderr as "test pad: LINE", and a
// rumble asked of it as "test pad: rumble".
class SdlTestPad {
public:
    static constexpr const char* kCommandsVariable = "FAILSAFE_TEST_PAD_COMMANDS";

    SdlTestPad() = default;
    ~SdlTestPad();
    SdlTestPad(const SdlTestPad&) = delete;
    SdlTestPad& operator=(const SdlTestPad&) = delete;

    void start();
    // Acts on the lines added since the last poll.
    void poll();
    void stop();

private:
    void apply(std::string_view line);
    void plug();
    void unplug();

    std::FILE* commands = nullptr;
    std::string partialLine;
    _SDL_Joystick* joystick = nullptr;
};

} // namespace failsafe
