#pragma once

#include "platform/game_keys.h"
#include "platform/motion_sum.h"
#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace failsafe {

// A gamepad's buttons by place, not by label (south is A on one pad, cross on
// another), in the order of SDL's GameController buttons.
enum PadButton : std::int32_t {
    PadSouth,
    PadEast,
    PadWest,
    PadNorth,
    PadBack,
    PadGuide,
    PadStart,
    PadLeftStickButton,
    PadRightStickButton,
    PadLeftShoulder,
    PadRightShoulder,
    PadDpadUp,
    PadDpadDown,
    PadDpadLeft,
    PadDpadRight,
};
inline constexpr std::int32_t kPadButtonCount = 15;

// In the order of SDL's GameController axes.
enum PadAxis : std::int32_t {
    PadLeftX,
    PadLeftY,
    PadRightX,
    PadRightY,
    PadLeftTrigger,
    PadRightTrigger,
};
inline constexpr std::int32_t kPadAxisCount = 6;

// One moment of the pads, all of them together.
struct PadState {
    std::array<bool, kPadButtonCount> buttons{};
    // Sticks from -1 to 1, positive to the right and down; triggers from 0 to 1.
    std::array<float, kPadAxisCount> axes{};
};

// What a backend reads of the devices beyond the game's keys and mouse: the pads,
// and the keys bound to turning.
struct ControlReading {
    PadState pad;
    bool turnLeftKey = false;
    bool turnRightKey = false;
};

// A button, a stick's half or a trigger: what a pad binding names.
struct PadControl {
    const char* name; // as the settings file writes it
    bool isAxis;
    std::int32_t index; // a PadButton or a PadAxis
    std::int32_t sign;  // for an axis: the half that counts, +1 or -1
};

inline constexpr std::int32_t kPadControlCount = 25;
inline constexpr std::int32_t kNoPadControl = -1;

// Names after SDL's controller mappings, the face buttons by their place.
inline constexpr std::array<PadControl, kPadControlCount> kPadControls{{
    {"south", false, PadSouth, 0},
    {"east", false, PadEast, 0},
    {"west", false, PadWest, 0},
    {"north", false, PadNorth, 0},
    {"back", false, PadBack, 0},
    {"guide", false, PadGuide, 0},
    {"start", false, PadStart, 0},
    {"leftstick", false, PadLeftStickButton, 0},
    {"rightstick", false, PadRightStickButton, 0},
    {"leftshoulder", false, PadLeftShoulder, 0},
    {"rightshoulder", false, PadRightShoulder, 0},
    {"dpup", false, PadDpadUp, 0},
    {"dpdown", false, PadDpadDown, 0},
    {"dpleft", false, PadDpadLeft, 0},
    {"dpright", false, PadDpadRight, 0},
    {"-leftx", true, PadLeftX, -1},
    {"+leftx", true, PadLeftX, 1},
    {"-lefty", true, PadLeftY, -1},
    {"+lefty", true, PadLeftY, 1},
    {"-rightx", true, PadRightX, -1},
    {"+rightx", true, PadRightX, 1},
    {"-righty", true, PadRightY, -1},
    {"+righty", true, PadRightY, 1},
    {"lefttrigger", true, PadLeftTrigger, 1},
    {"righttrigger", true, PadRightTrigger, 1},
}};

// The control's place in kPadControls, or kNoPadControl.
std::int32_t padControlNamed(std::string_view name);

// Which picture a binding serves: the PDA reads other keys than play does.
enum class PadLayer : std::int32_t { Play, Pda, Both };
enum class PadEffect : std::int32_t { Key, FirstButton, TurnLeft, TurnRight };

inline constexpr std::int32_t kControlsPerPadAction = 4;

// One thing the pad does, with the setting that binds it and its default controls.
struct PadAction {
    const char* settingName;
    PadLayer layer;
    PadEffect effect;
    std::int32_t virtualKey; // for PadEffect::Key
    std::array<const char*, kControlsPerPadAction> defaults;
};

inline constexpr std::int32_t kPadActionCount = 21;

// The one mapping both backends use. A stick past its dead zone holds its key: the
// game's keys are on or off. F12's quit is bound to nothing by default, so that no
// pad button ends a game by accident.
inline constexpr std::array<PadAction, kPadActionCount> kPadActions{{
    {"pad_w", PadLayer::Play, PadEffect::Key, VkW, {"-lefty", "dpup"}},
    {"pad_a", PadLayer::Play, PadEffect::Key, VkA, {"-leftx", "dpleft"}},
    {"pad_s", PadLayer::Play, PadEffect::Key, VkS, {"+lefty", "dpdown"}},
    {"pad_d", PadLayer::Play, PadEffect::Key, VkD, {"+leftx", "dpright"}},
    {"pad_fire", PadLayer::Play, PadEffect::FirstButton, 0, {"righttrigger", "south"}},
    {"pad_turn_left", PadLayer::Play, PadEffect::TurnLeft, 0, {"-rightx"}},
    {"pad_turn_right", PadLayer::Play, PadEffect::TurnRight, 0, {"+rightx"}},
    {"pad_space", PadLayer::Play, PadEffect::Key, VkSpace, {"west"}},
    {"pad_escape", PadLayer::Play, PadEffect::Key, VkEscape, {"start", "back"}},
    {"pad_pda_up", PadLayer::Pda, PadEffect::Key, VkUp, {"dpup"}},
    {"pad_pda_down", PadLayer::Pda, PadEffect::Key, VkDown, {"dpdown"}},
    {"pad_pda_left", PadLayer::Pda, PadEffect::Key, VkLeft, {"dpleft"}},
    {"pad_pda_right", PadLayer::Pda, PadEffect::Key, VkRight, {"dpright"}},
    {"pad_pda_w", PadLayer::Pda, PadEffect::Key, VkW, {"-lefty"}},
    {"pad_pda_s", PadLayer::Pda, PadEffect::Key, VkS, {"+lefty"}},
    {"pad_pda_a", PadLayer::Pda, PadEffect::Key, VkA, {"-leftx"}},
    {"pad_pda_d", PadLayer::Pda, PadEffect::Key, VkD, {"+leftx"}},
    {"pad_pda_enter", PadLayer::Pda, PadEffect::Key, VkReturn, {"south"}},
    {"pad_pda_escape", PadLayer::Pda, PadEffect::Key, VkEscape, {"east", "start", "back"}},
    {"pad_pda_space", PadLayer::Pda, PadEffect::Key, VkSpace, {"west"}},
    {"pad_quit", PadLayer::Both, PadEffect::Key, VkF12, {}},
}};
inline constexpr std::int32_t kPadQuitAction = kPadActionCount - 1;

// For each action, the places in kPadControls of its controls; kNoPadControl is none.
using PadBinding = std::array<std::int32_t, kControlsPerPadAction>;
using PadBindings = std::array<PadBinding, kPadActionCount>;

PadBindings defaultPadBindings();
// The action's place in kPadActions, by its setting's name, or -1.
std::int32_t padActionNamed(std::string_view settingName);
// Up to kControlsPerPadAction control names separated by commas; an empty value binds
// nothing. False with the reason when a name is unknown or there are too many.
bool parsePadBinding(std::string_view value, PadBinding& binding, std::string& why);
// The value as the settings file writes it: "-lefty, dpup", or empty.
std::string padBindingText(const PadBinding& binding);

// Full deflection turns about 180 degrees a second: a count turns the view by
// 0.004 radian a 1/60 second, which the game's damping spreads to 0.0075 radian.
inline constexpr double kDefaultTurnSpeed = 419.0; // counts per second
inline constexpr double kMaxTurnSpeed = 100000.0;
// A stick's axis nearer its centre than this reads as centred: worn sticks rest off
// centre by about a fifth of their travel.
inline constexpr float kPadDeadZone = 0.25f;

struct PadOptions {
    PadBindings bindings = defaultPadBindings();
    double padTurnSpeed = kDefaultTurnSpeed; // counts per second at full deflection
    double keyTurnSpeed = kDefaultTurnSpeed; // counts per second while a turning key is held
    bool rumble = true;                      // on the player's own shot
};

// How far a control is pushed, from 0 to 1, past the dead zone and rescaled so that
// the edge of the dead zone is 0: a button is 0 or 1.
float padDeflection(const PadState& pad, const PadControl& control);

// Turns the devices' readings, frame by frame, into the game's keys, its first mouse
// button and mouse counts. Turning is in counts per second of real time, so its
// fractions are kept from frame to frame and no slow turn is lost.
class PadMapper {
public:
    explicit PadMapper(const PadOptions& options);

    // One frame: the controls as they are now, seconds of real time since the last.
    void update(const ControlReading& reading, double seconds, bool onPda);

    bool holdsKey(std::int32_t virtualKey) const;
    bool holdsFirstButton() const { return firstButton; }
    // Counts gathered since the previous take; positive turns to the right.
    std::int32_t takeMotion() { return motion.take(); }

private:
    float strongest(const PadState& pad, const PadBinding& binding) const;
    void addTurn(double countsPerSecond, double seconds);

    PadBindings bindings;
    double padTurnSpeed;
    double keyTurnSpeed;
    std::array<bool, kGameKeyCount> heldKeys{};
    bool firstButton = false;
    double turnRemainder = 0.0;
    MotionSum motion;
};

} // namespace failsafe
