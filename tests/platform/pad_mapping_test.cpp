/*
 * Checks how pad controls and turning keys become held keys, a mouse button and mouse motion. The
 * mapper takes a reading, the frame's length and whether the PDA is up; it then answers which keys
 * are held and gathers turning counts until they are taken. The pad platform wraps a device and a
 * control source, refreshes the mapper when events are drained and adds its results to the
 * device's own. The tests therefore update or drain first and ask afterwards. Bindings are also
 * parsed from settings text and written back.
 */
#include "headless/headless_platform.h"
#include "platform/pad_mapping.h"
#include "platform/pad_platform.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace failsafe {
namespace {

// Moves one axis and leaves the rest of the reading at its defaults, so whatever the mapper
// reports comes from that axis.
ControlReading padWithAxis(std::int32_t axis, float value) {
    ControlReading reading;
    reading.pad.axes[axis] = value;
    return reading;
}

ControlReading padWithButton(std::int32_t button) {
    ControlReading reading;
    reading.pad.buttons[button] = true;
    return reading;
}

TEST(PadMapping, TheDefaultTableNamesOnlyKnownControlsAndLeavesQuitUnbound) {
    const PadBindings bindings = defaultPadBindings();
    for (std::int32_t i = 0; i < kPadActionCount; ++i) {
        SCOPED_TRACE(kPadActions[i].settingName);
        for (std::int32_t c = 0; c < kControlsPerPadAction; ++c) {
            const bool named = kPadActions[i].defaults[c] != nullptr;
            // A slot must hold a control exactly where the table gives a name. A misspelt default
            // would turn up here as a name without a control.
            EXPECT_EQ(bindings[i][c] != kNoPadControl, named) << "control " << c;
        }
        // Looking up an action's own setting name must lead back to its index, which also fails if
        // two actions share a name.
        EXPECT_EQ(padActionNamed(kPadActions[i].settingName), i);
    }
    EXPECT_EQ(padBindingText(bindings[kPadQuitAction]), "");
    EXPECT_EQ(padActionNamed("pad_quit"), kPadQuitAction);
    EXPECT_EQ(padActionNamed("pad_jump"), -1);
}

TEST(PadMapping, AStickHoldsItsKeyOnlyPastTheDeadZoneAndOnlyOnItsSide) {
    struct Case {
        const char* what;
        std::int32_t axis;
        float value;
        std::int32_t key;
        bool held;
    };
    // Forward is the negative side of the left stick's Y axis. The edge of the dead zone itself
    // still counts as rest, so a key is held only strictly beyond it.
    const std::vector<Case> cases = {
        {"resting off centre", PadLeftY, -0.2f, VkW, false},
        {"at the dead zone's edge", PadLeftY, -kPadDeadZone, VkW, false},
        {"just past it", PadLeftY, -0.26f, VkW, true},
        {"pushed fully forward", PadLeftY, -1.0f, VkW, true},
        {"forward is not back", PadLeftY, -1.0f, VkS, false},
        {"pulled back", PadLeftY, 0.8f, VkS, true},
        {"pushed left", PadLeftX, -0.5f, VkA, true},
        {"pushed right", PadLeftX, 0.5f, VkD, true},
        {"right is not left", PadLeftX, 0.5f, VkA, false},
        {"the right stick walks nowhere", PadRightY, -1.0f, VkW, false},
        {"a trigger's touch", PadLeftTrigger, 0.1f, VkSpace, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh mapper, so no key held in an earlier case can show up in this
        // one.
        PadMapper mapper{PadOptions{}};
        mapper.update(padWithAxis(c.axis, c.value), 0.016, false);
        EXPECT_EQ(mapper.holdsKey(c.key), c.held);
    }
}

TEST(PadMapping, DeflectionStartsAtTheDeadZonesEdgeAndReachesOneAtFullTravel) {
    // The sign in a stick control's name picks one half of the axis, so pushing the other way
    // gives 0. The looked-up index is used directly, so both names must be known ones.
    const PadControl& right = kPadControls[padControlNamed("+rightx")];
    const PadControl& trigger = kPadControls[padControlNamed("righttrigger")];
    PadState pad;
    // Travel is rescaled from the dead zone's edge, so deflection grows from 0 without a jump.
    // With the edge at 0.25, an axis at 0.625 gives (0.625 - 0.25) / 0.75 = 0.5. Readings beyond 1
    // are limited to 1.
    const std::vector<std::pair<float, float>> cases = {{0.0f, 0.0f}, {kPadDeadZone, 0.0f}, {0.625f, 0.5f},
                                                        {1.0f, 1.0f}, {1.5f, 1.0f},         {-1.0f, 0.0f}};
    for (const auto& [axis, expected] : cases) {
        SCOPED_TRACE(axis);
        pad.axes[PadRightX] = axis;
        pad.axes[PadRightTrigger] = axis;
        EXPECT_FLOAT_EQ(padDeflection(pad, right), expected);
        EXPECT_FLOAT_EQ(padDeflection(pad, trigger), expected);
    }
    pad.axes[PadRightX] = std::nanf("");
    EXPECT_EQ(padDeflection(pad, right), 0.0f) << "a broken reading turns nothing";
}

TEST(PadMapping, PlayAndThePdaEachReadTheirOwnControls) {
    struct Case {
        const char* what;
        std::int32_t button;
        bool onPda;
        std::int32_t key; // 0: the first mouse button
        bool held;
    };
    // The same button appears with the PDA up and down, because each action belongs to play, to
    // the PDA or to both. South is the clearest pair: it fires in play and is Enter on the PDA,
    // never both at once.
    const std::vector<Case> cases = {
        {"south fires in play", PadSouth, false, 0, true},
        {"south is not Enter in play", PadSouth, false, VkReturn, false},
        {"south is Enter on the PDA", PadSouth, true, VkReturn, true},
        {"south does not fire on the PDA", PadSouth, true, 0, false},
        {"west uses in play", PadWest, false, VkSpace, true},
        {"west types faster on the PDA", PadWest, true, VkSpace, true},
        {"start opens the PDA", PadStart, false, VkEscape, true},
        {"back opens it too", PadBack, false, VkEscape, true},
        {"east closes it", PadEast, true, VkEscape, true},
        {"east does nothing in play", PadEast, false, VkEscape, false},
        {"the d-pad walks in play", PadDpadUp, false, VkW, true},
        {"but is not an arrow there", PadDpadUp, false, VkUp, false},
        {"the d-pad is the PDA's arrows", PadDpadUp, true, VkUp, true},
        {"and walks nothing there", PadDpadUp, true, VkW, false},
        {"its left is the left arrow", PadDpadLeft, true, VkLeft, true},
        {"no button quits", PadGuide, false, VkF12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PadMapper mapper{PadOptions{}};
        mapper.update(padWithButton(c.button), 0.016, c.onPda);
        EXPECT_EQ(c.key == 0 ? mapper.holdsFirstButton() : mapper.holdsKey(c.key), c.held);
    }
    PadMapper mapper{PadOptions{}};
    // One mapper now goes from the PDA back to play. Each update works out the held keys anew from
    // its reading, so S is let go once the stick is no longer in it.
    mapper.update(padWithAxis(PadLeftY, 1.0f), 0.016, true);
    EXPECT_TRUE(mapper.holdsKey(VkS)) << "the left stick moves through the PDA's tabs";
    mapper.update(padWithAxis(PadRightTrigger, 1.0f), 0.016, false);
    EXPECT_TRUE(mapper.holdsFirstButton()) << "the right trigger fires";
    EXPECT_FALSE(mapper.holdsKey(VkS)) << "a control let go lets its key go";
}

TEST(PadMapping, ABoundQuitHoldsF12InPlayAndOnThePda) {
    PadOptions options;
    std::string why;
    // Quit has no default control, so the test binds one. If the parse failed, the checks below
    // would say nothing about the mapper, so the test stops here and shows the reason.
    ASSERT_TRUE(parsePadBinding("guide", options.bindings[kPadQuitAction], why)) << why;
    PadMapper mapper(options);
    for (const bool onPda : {false, true}) {
        SCOPED_TRACE(onPda);
        mapper.update(padWithButton(PadGuide), 0.016, onPda);
        EXPECT_TRUE(mapper.holdsKey(VkF12));
    }
}

// Counts over a run of frames whose lengths vary as a busy machine's do.
std::int64_t countsOver(PadMapper& mapper, const ControlReading& reading, const std::vector<double>& steps) {
    std::int64_t total = 0;
    for (const double seconds : steps) {
        mapper.update(reading, seconds, false);
        // Motion is taken after every frame, as a game would do it. Only whole counts come out,
        // and the mapper must keep the fraction for the next frame.
        total += mapper.takeMotion();
    }
    return total;
}

TEST(PadMapping, TurningGivesCountsForTheRealTimeHeldWhateverTheFrameTimes) {
    // The steps run from a tenth of a millisecond to a tenth of a second and add up to 0.2452
    // seconds. Each stays under the quarter second at which the mapper limits a step, so all of
    // that time counts.
    const std::vector<double> irregular = {0.016, 0.0005, 0.033, 0.001, 0.0167,
                                           0.05,  0.0001, 0.008, 0.1,   0.0199};
    double total = 0.0;
    for (const double seconds : irregular) {
        total += seconds;
    }
    struct Case {
        const char* what;
        ControlReading reading;
        double countsPerSecond;
    };
    ControlReading keysRight;
    keysRight.turnRightKey = true;
    ControlReading keysLeft;
    keysLeft.turnLeftKey = true;
    ControlReading bothKeys = keysRight;
    bothKeys.turnLeftKey = true;
    // An axis at 0.625 is a deflection of one half and so turns at half speed. Two opposite keys
    // cancel out to no turn at all.
    const std::vector<Case> cases = {
        {"stick fully right", padWithAxis(PadRightX, 1.0f), kDefaultTurnSpeed},
        {"stick fully left", padWithAxis(PadRightX, -1.0f), -kDefaultTurnSpeed},
        {"stick half way past the dead zone", padWithAxis(PadRightX, 0.625f), kDefaultTurnSpeed / 2.0},
        {"stick inside the dead zone", padWithAxis(PadRightX, 0.2f), 0.0},
        {"turning key right", keysRight, kDefaultTurnSpeed},
        {"turning key left", keysLeft, -kDefaultTurnSpeed},
        {"both turning keys", bothKeys, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PadMapper mapper{PadOptions{}};
        const std::int64_t counts = countsOver(mapper, c.reading, irregular);
        // Fractions are carried, so at most the last one is missing.
        EXPECT_LE(std::abs(static_cast<double>(counts) - c.countsPerSecond * total), 1.0) << counts;
    }
}

TEST(PadMapping, ASlowTurnStillTurnsAndTheTurningSpeedsAreTheirOwn) {
    PadOptions options;
    options.padTurnSpeed = 10.0;
    options.keyTurnSpeed = 1000.0;
    PadMapper mapper(options);
    // 10 counts a second at one thousandth of a second a frame: no frame alone makes a count.
    const std::int64_t slow =
        countsOver(mapper, padWithAxis(PadRightX, 1.0f), std::vector<double>(1000, 0.001));
    EXPECT_GE(slow, 9);
    EXPECT_LE(slow, 10);
    ControlReading key;
    key.turnLeftKey = true;
    // The half-second step is cut to 0.25, and 1000 counts a second then give 250, negative for
    // left. Using the pad's speed of 10 by mistake would give only 2 or 3.
    EXPECT_EQ(countsOver(mapper, key, {0.5}), -250) << "a step beyond a quarter second counts as a quarter";
}

TEST(PadMapping, ThePdaDropsTheTurnInProgress) {
    PadMapper mapper{PadOptions{}};
    const ControlReading right = padWithAxis(PadRightX, 1.0f);
    mapper.update(right, 0.1, false);
    // This update has the PDA up. It must add no motion and also discard what the frame before it
    // gathered.
    mapper.update(right, 0.1, true);
    EXPECT_EQ(mapper.takeMotion(), 0) << "counts gathered before the PDA came up are not kept behind it";
    mapper.update(right, 0.1, false);
    // This is the worth of a single tenth of a second. Had the first frame's counts survived, it
    // would be about twice as much.
    EXPECT_EQ(mapper.takeMotion(), 41);
}

TEST(PadMapping, BindingsParseFromTheirSettingsText) {
    struct Case {
        const char* value;
        bool parses;
        const char* text; // as written back, or the reason
    };
    // Spaces around a name are dropped, and the text written back is joined by a comma and a
    // space. An empty value is valid and binds nothing, but an empty name beside a comma is an
    // error. A stick axis needs its sign, so leftx alone is unknown.
    const std::vector<Case> cases = {
        {"south", true, "south"},
        {" -lefty ,dpup ", true, "-lefty, dpup"},
        {"", true, ""},
        {"east, start, back, guide", true, "east, start, back, guide"},
        {"east, start, back, guide, north", false, "takes at most 4 pad controls"},
        {"a", false, "names an unknown pad control 'a'"},
        {"leftx", false, "names an unknown pad control 'leftx'"},
        {"south,", false, "has an empty pad control name"},
        {"south,,north", false, "has an empty pad control name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Starts from a default binding and keeps a copy, so a failed parse that had already
        // stored some of its names would be noticed.
        PadBinding binding = defaultPadBindings()[0];
        const PadBinding before = binding;
        std::string why;
        EXPECT_EQ(parsePadBinding(c.value, binding, why), c.parses);
        if (c.parses) {
            EXPECT_EQ(padBindingText(binding), c.text);
        } else {
            EXPECT_EQ(why, c.text);
            EXPECT_EQ(binding, before) << "a binding that cannot be used stays as it was";
        }
    }
}

// A pad whose state a test sets, counting the shakes asked of it.
class ScriptedControls final : public ControlSource {
public:
    // Gives the same reading on every call until the test changes it, so a control stays held
    // across drains.
    ControlReading readControls() override { return reading; }
    void rumble() override { ++rumbles; }

    ControlReading reading;
    std::int32_t rumbles = 0;
};

TEST(PadPlatform, ThePadAddsToTheKeyboardAndMouseOverTheBackendsClock) {
    HeadlessPlatform device;
    ScriptedControls controls;
    PadPlatform platform(device, controls, PadOptions{});
    device.setKey(VkD, true);
    device.addMouseMotion(5);
    controls.reading = padWithAxis(PadRightX, 1.0f);
    controls.reading.pad.buttons[PadDpadUp] = true;
    // The pad's state is picked up when events are drained, so each change to the reading is
    // followed by a drain before it is checked.
    platform.drainEvents();
    EXPECT_TRUE(platform.keyDown(VkW));
    EXPECT_TRUE(platform.keyDown(VkD)) << "the keyboard's keys still count";
    EXPECT_FALSE(platform.keyDown(VkS));
    EXPECT_EQ(platform.readMouse().motionX, 5) << "the first drain has no time before it";
    // A turn is measured on the device's counter between two drains. The 5 mouse counts were used
    // up by the read above, so the next reading is the pad's 41 alone, not 46.
    device.advanceSeconds(0.1);
    platform.drainEvents();
    const MouseReading reading = platform.readMouse();
    EXPECT_EQ(reading.motionX, 41);
    EXPECT_FALSE(reading.firstButton);
    controls.reading.pad.buttons[PadSouth] = true;
    platform.drainEvents();
    EXPECT_TRUE(platform.readMouse().firstButton);
}

TEST(PadPlatform, ThePdaSwitchesTheMappingAndReachesTheBackend) {
    HeadlessPlatform device;
    ScriptedControls controls;
    PadPlatform platform(device, controls, PadOptions{});
    controls.reading = padWithButton(PadSouth);
    // Taking the mouse out of use is what tells the pad platform that the PDA is up, and putting
    // it back in use returns to play. The call must also be passed on to the device.
    platform.setMouseInUse(false);
    EXPECT_FALSE(device.isMouseInUse());
    platform.drainEvents();
    EXPECT_TRUE(platform.keyDown(VkReturn));
    EXPECT_FALSE(platform.readMouse().firstButton);
    platform.setMouseInUse(true);
    platform.drainEvents();
    EXPECT_FALSE(platform.keyDown(VkReturn));
    EXPECT_TRUE(platform.readMouse().firstButton);
}

TEST(PadPlatform, TheShotShakesThePadUnlessRumbleIsOff) {
    for (const bool rumble : {true, false}) {
        SCOPED_TRACE(rumble);
        HeadlessPlatform device;
        ScriptedControls controls;
        PadOptions options;
        options.rumble = rumble;
        PadPlatform platform(device, controls, options);
        // The hit comes first to show that it causes no shake, so one rumble in all belongs to the
        // shot. Both sounds must still reach the device, with rumble on or off.
        platform.playSound(SoundEffect::Hit, 0.0f, 1.0f);
        platform.playSound(SoundEffect::Shot, 0.0f, 1.0f);
        EXPECT_EQ(controls.rumbles, rumble ? 1 : 0);
        EXPECT_EQ(device.soundCallCount(), 2) << "the sounds are heard either way";
    }
}

} // namespace
} // namespace failsafe
