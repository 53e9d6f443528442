#pragma once

#include "platform/game_keys.h"
#include "platform/pad_mapping.h"
#include "platform/picture_shape.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace failsafe {

inline constexpr std::int32_t kMaxScale = 16;
inline constexpr double kMaxMouseSpeed = 100.0;
inline constexpr std::int32_t kMaxSoundVolume = 100;
inline constexpr std::int32_t kMaxFrameRate = 1000;

// The physical keys, by SDL's key names, that stand for one of the game's keys; an
// empty name is no key.
using KeyBinding = std::array<std::string, kKeysPerBinding>;

// The keys the game names, each standing for itself; both Enter keys count as Enter.
std::array<KeyBinding, kGameKeyCount> defaultKeyBindings();

// What the player may choose about how the game is shown, heard and controlled. None
// of it changes the game's rules: mouse_speed 1 and the default keys hand the game
// exactly the mouse counts and keys it reads.
struct Settings {
    bool fullscreen = true;
    std::int32_t scale = 0; // 0: the largest whole factor whose window leaves room for the desktop's panels
    double mouseSpeed = 1.0;
    bool vsync = true;
    std::int32_t soundVolume = kMaxSoundVolume; // 0 keeps the sound device closed
    std::int32_t maxFps = 0;                    // 0: no cap with vsync, else the display's refresh rate
    std::int32_t renderScale = 1;               // the picture is drawn at this many times 320 x 240
    std::string aspect = "4:3";                 // one of the aspects, or auto for the screen's
    std::int32_t renderThreads = 0;             // 0: one a core, up to 4
    // In the order of kGameKeys.
    std::array<KeyBinding, kGameKeyCount> bindings = defaultKeyBindings();
    // Not one of the game's keys: the window's own, as Alt+Enter is.
    KeyBinding screenshotKeys = {"PrintScreen", ""};
    // Turning without a mouse, in mouse counts per second: a pad's right stick at full
    // deflection, and the turning keys.
    double padTurnSpeed = kDefaultTurnSpeed;
    double keyTurnSpeed = kDefaultTurnSpeed;
    bool padRumble = true;
    // key_turn_left, then key_turn_right: no key unless the player binds one.
    std::array<KeyBinding, 2> turnKeys{};
    // In the order of kPadActions, then pad_quit.
    PadBindings padBindings = defaultPadBindings();

    bool operator==(const Settings&) const = default;
};

// Tells whether a key name is one the window system knows.
using KeyNameCheck = bool (*)(const std::string& name);

// "key_enter" for ENTER: the setting that binds a game key.
std::string bindingSettingName(std::int32_t gameKey);
// The setting that binds the screenshot key.
inline constexpr const char* kScreenshotKeySetting = "key_screenshot";

// Reads key = value lines over the defaults already in settings. A line that cannot
// be used leaves its setting as it was and adds "FILE:LINE: why" to problems.
void parseSettings(std::string_view text, const std::string& fileName, KeyNameCheck isKeyName,
                   Settings& settings, std::vector<std::string>& problems);

// Sets one of the settings above the keys from its value as a settings line gives it,
// for a setting that comes alone rather than in a file (the browser page's address):
// the same names, limits and strict reading. False with why ("render_scale takes a
// whole number from 1 to 4, not '9'") when it does not read; the setting then keeps
// its value.
bool setSettingValue(std::string_view name, std::string_view value, Settings& settings, std::string& why);

// The file written on the first run: every setting at its default, explained.
std::string defaultSettingsText();

// A setting's value in settings as the file writes it ("true", "2", "0.5"); empty for
// a name that is no setting.
std::string settingValueText(std::string_view name, const Settings& settings);

// A setting as the man page must give it: "scale", its default "0", "from 0 to 16".
struct SettingSummary {
    std::string name;
    std::string defaultValue;
    std::string limits; // empty unless the value is a number
};
std::vector<SettingSummary> settingSummaries();

// The text with one setting's value replaced where it is set (its last line, which is
// the one that counts), or added at the end; comments and the other lines stay.
std::string withSettingValue(std::string_view text, std::string_view name, std::string_view value);

} // namespace failsafe
