/*
 * Checks how settings text becomes a Settings value and how that text is kept on disk, along with
 * the folders chosen for settings and screenshots. The parsing tests are mostly tables of lines,
 * run through one helper that starts from the defaults; they compare the whole Settings, so a line
 * that disturbs another setting fails as well. Messages are part of the contract and are compared
 * as text, with file name and line number where there is one. The file tests work in temporary
 * folders and look afterwards at contents, modes and leftovers, because a rewrite must not lose a
 * player's own lines. Tests that change the environment restore it, and the one that must not run
 * as root does its work in a forked child.
 */
#include "config/settings.h"
#include "config/settings_file.h"
#include "config/user_folders.h"
#include "support/fixtures.h"

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace failsafe {
namespace {

// A few of SDL's key names; SDL matches them without regard to case.
bool isTestKeyName(const std::string& name) {
    // Only A to Z are folded, which is enough for the names below: "Left Ctrl" becomes "left ctrl"
    // and matches.
    std::string lower;
    for (const char c : name) {
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    // The list must hold every key name the defaults use, or reading the written defaults back
    // reports a problem. "Hyperspace", "Print" and "?" must stay out, since tests below count on
    // their being unknown.
    for (const char* known : {"w", "a", "s", "d", "space", "return", "keypad enter", "escape", "f12", "up",
                              "down", "left", "right", "left ctrl", "q", "e", "printscreen", "f11"}) {
        if (lower == known) {
            return true;
        }
    }
    return false;
}

// Parses text over a fresh default Settings, so whatever the text does not set, or sets wrongly,
// can be compared with Settings{}. The name given here is the one that opens each message, as in
// "failsafe.cfg:1: ".
Settings parsed(const std::string& text, std::vector<std::string>& problems) {
    Settings settings;
    parseSettings(text, "failsafe.cfg", isTestKeyName, settings, problems);
    return settings;
}

// The indexes are looked up by name, so the rows below do not depend on the order of the game's
// tables. They stand outside the tests because the rows' lambdas become plain function pointers
// and can capture nothing.
constexpr std::int32_t kSpace = gameKeyIndexNamed("SPACE");
constexpr std::int32_t kEnter = gameKeyIndexNamed("ENTER");
const std::int32_t kPadFire = padActionNamed("pad_fire");
const std::int32_t kPadW = padActionNamed("pad_w");

// Builds the binding a pad line should give, in the order named. The names must fit the binding's
// slots, as nothing here checks the count; an empty list gives an action with no control.
PadBinding padControls(std::initializer_list<const char*> names) {
    PadBinding binding;
    // The unused slots must hold the same "none" value the parser leaves, or a binding with one
    // control would not compare equal.
    binding.fill(kNoPadControl);
    std::size_t i = 0;
    for (const char* name : names) {
        binding[i++] = padControlNamed(name);
    }
    return binding;
}

TEST(Settings, GoodLinesSetTheirValue) {
    struct Case {
        const char* line;
        // Edits a default Settings into the one the line should give. A row that changes nothing
        // expects the defaults, either because the line holds no setting or because its value is
        // the default already, as with "scale = 0".
        void (*change)(Settings&);
    };
    // The rows cover the accepted spellings as well as the values: no blanks round the equals
    // sign, a trailing comment, a carriage return from a file with DOS line ends, and false
    // written as no or OFF. Limits such as mouse_speed 100 and max_fps 1000 are themselves
    // allowed.
    const std::vector<Case> cases = {
        {"fullscreen = false", [](Settings& s) { s.fullscreen = false; }},
        {"  fullscreen=no   # windowed", [](Settings& s) { s.fullscreen = false; }},
        {"vsync = OFF\r", [](Settings& s) { s.vsync = false; }},
        {"vsync = 1", [](Settings&) {}},
        {"scale = 3", [](Settings& s) { s.scale = 3; }},
        {"scale = 0", [](Settings&) {}},
        {"mouse_speed = 0.25", [](Settings& s) { s.mouseSpeed = 0.25; }},
        {"mouse_speed = 100", [](Settings& s) { s.mouseSpeed = 100.0; }},
        {"sound_volume = 0", [](Settings& s) { s.soundVolume = 0; }},
        {"sound_volume = 35 # quieter", [](Settings& s) { s.soundVolume = 35; }},
        {"sound_volume = 100", [](Settings&) {}},
        {"max_fps = 0", [](Settings&) {}},
        {"max_fps = 144", [](Settings& s) { s.maxFps = 144; }},
        {"max_fps = 1000", [](Settings& s) { s.maxFps = 1000; }},
        {"key_screenshot = F11",
         [](Settings& s) {
             s.screenshotKeys = {"F11", ""};
         }},
        {"key_screenshot = F11, PrintScreen",
         [](Settings& s) {
             s.screenshotKeys = {"F11", "PrintScreen"};
         }},
        {"key_screenshot =",
         [](Settings& s) {
             // An empty value is a valid choice here: it unbinds the key rather than falling back
             // to the default.
             s.screenshotKeys = {"", ""};
         }},
        {"render_scale = 4", [](Settings& s) { s.renderScale = 4; }},
        {"aspect = 16:9", [](Settings& s) { s.aspect = "16:9"; }},
        {"aspect = auto", [](Settings& s) { s.aspect = "auto"; }},
        {"render_threads = 4", [](Settings& s) { s.renderThreads = 4; }},
        {"key_space = Left Ctrl",
         [](Settings& s) {
             s.bindings[kSpace] = {"Left Ctrl", ""};
         }},
        {"key_space = space , left ctrl",
         [](Settings& s) {
             // The blanks round the comma go, but each name keeps the case the file gave it; only
             // the lookup ignores case.
             s.bindings[kSpace] = {"space", "left ctrl"};
         }},
        {"key_enter = Return",
         [](Settings& s) {
             // Naming one key replaces the whole binding. The default is Return and Keypad Enter,
             // so the second slot must become empty instead of keeping Keypad Enter.
             s.bindings[kEnter] = {"Return", ""};
         }},
        {"key_enter =",
         [](Settings& s) {
             s.bindings[kEnter] = {"", ""};
         }},
        {"key_space = # none",
         [](Settings& s) {
             // The comment is taken off before the value is read, which leaves nothing, so this
             // unbinds the key just as an empty value does.
             s.bindings[kSpace] = {"", ""};
         }},
        {"pad_turn_speed = 200.5", [](Settings& s) { s.padTurnSpeed = 200.5; }},
        {"key_turn_speed = 838", [](Settings& s) { s.keyTurnSpeed = 838.0; }},
        {"pad_rumble = off", [](Settings& s) { s.padRumble = false; }},
        {"key_turn_left = Left",
         [](Settings& s) {
             // Slot 0 of turnKeys is the left turn and slot 1 the right one.
             s.turnKeys[0] = {"Left", ""};
         }},
        {"key_turn_right = right, e",
         [](Settings& s) {
             s.turnKeys[1] = {"right", "e"};
         }},
        {"key_turn_right =", [](Settings&) {}},
        {"pad_fire = lefttrigger",
         [](Settings& s) { s.padBindings[kPadFire] = padControls({"lefttrigger"}); }},
        {"pad_quit = guide , back",
         [](Settings& s) {
             // The controls keep the file's order, so guide comes first although back is also
             // accepted.
             s.padBindings[kPadQuitAction] = padControls({"guide", "back"});
         }},
        {"pad_w =", [](Settings& s) { s.padBindings[kPadW] = padControls({}); }},
        {"# only a comment", [](Settings&) {}},
        {"   ", [](Settings&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> problems;
        Settings expected;
        c.change(expected);
        EXPECT_EQ(parsed(c.line, problems), expected);
        // The message is only evaluated when the expectation fails, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
}

TEST(Settings, BadLinesAreReportedAndKeepTheDefault) {
    struct Case {
        const char* line;
        // A part of the expected message. The first row for a setting tends to spell out its
        // limits, and later ones give just enough to show which setting was refused.
        const char* problem;
    };
    // The number rows hold forms that the C library's conversions would take or cut short: a sign,
    // hexadecimal, inf, nan, a fraction for a whole number, and values too large for the type,
    // such as 1e400 for a double. The escape byte in one name must come out as the text \x1B, so
    // that a message cannot drive the terminal it is printed on.
    const std::vector<Case> cases = {
        {"fullscreen", "failsafe.cfg:1: expected name = value"},
        {"fullscreen = maybe", "failsafe.cfg:1: fullscreen takes true or false"},
        {"fullscreen =", "fullscreen takes true or false"},
        {"vsync = yes please", "vsync takes true or false"},
        {"scale = 17", "scale takes a whole number from 0 to 16, not '17'"},
        {"scale = -1", "scale takes"},
        {"scale = 2.5", "scale takes"},
        {"scale = +3", "scale takes"},
        {"scale = 0x3", "scale takes"},
        {"scale = 99999999999999999999", "scale takes"},
        {"mouse_speed = 0", "mouse_speed takes a number above 0 and at most 100, not '0'"},
        {"mouse_speed = inf", "mouse_speed takes"},
        {"mouse_speed = 0x1p1", "mouse_speed takes"},
        {"mouse_speed = nan", "mouse_speed takes"},
        {"mouse_speed = 1e400", "mouse_speed takes"},
        {"mouse_speed = fast", "mouse_speed takes"},
        {"sound_volume = 101", "sound_volume takes a whole number from 0 to 100"},
        {"sound_volume = -5", "sound_volume takes"},
        {"sound_volume = loud", "sound_volume takes"},
        {"render_scale = 0", "render_scale takes a whole number from 1 to 4"},
        {"render_scale = 5", "render_scale takes a whole number from 1 to 4"},
        {"render_threads = 9", "render_threads takes a whole number from 0 to 8"},
        {"aspect = 5:4", "aspect takes 4:3, 16:10, 16:9, 21:9 or auto, not '5:4'"},
        {"aspect = 16:9 wide", "aspect takes 4:3, 16:10, 16:9, 21:9 or auto"},
        {"key_w = Hyperspace", "key_w names an unknown key 'Hyperspace'"},
        {"key_screenshot = Print", "key_screenshot names an unknown key 'Print'"},
        {"key_screenshot = F11, Q, E", "key_screenshot takes one or two key names separated by a comma"},
        {"max_fps = 1001", "max_fps takes a whole number from 0 to 1000, not '1001'"},
        {"max_fps = -1", "max_fps takes a whole number from 0 to 1000, not '-1'"},
        {"key_w = W, Q, E", "key_w takes one or two key names separated by a comma"},
        {"key_w = W,", "key_w has an empty key name"},
        {"key_f12 =", "key_f12 cannot be empty: F12's quit always has a key"},
        {"key_jump = Space", "unknown setting 'key_jump'"},
        {"pad_turn_speed = 0", "pad_turn_speed takes a number above 0 and at most 100000, not '0'"},
        {"key_turn_speed = fast", "key_turn_speed takes a number above 0"},
        {"pad_rumble = maybe", "pad_rumble takes true or false"},
        {"key_turn_left = Hyperspace", "key_turn_left names an unknown key 'Hyperspace'"},
        {"key_turn_right = Left, Right, E", "key_turn_right takes one or two key names"},
        {"pad_fire = trigger", "pad_fire names an unknown pad control 'trigger'"},
        {"pad_pda_escape = east, start, back, guide, north", "pad_pda_escape takes at most 4 pad controls"},
        {"pad_w = south,", "pad_w has an empty pad control name"},
        {"pad_W = south", "unknown setting 'pad_W'"},
        {"pad_jump = south", "unknown setting 'pad_jump'"},
        {"key_\x1b[2J = W", "unknown setting 'key_\\x1B[2J'"},
        {"Fullscreen = true", "unknown setting 'Fullscreen'"},
        {"= true", "unknown setting ''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> problems;
        EXPECT_EQ(parsed(c.line, problems), Settings{});
        // Exactly one message for each bad line: a refused value must not also be reported as
        // something else. This is an assertion because the next lines index the vector.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the message begins with its place.
        EXPECT_EQ(problems[0].rfind("failsafe.cfg:1: ", 0), 0u) << problems[0];
    }
}

TEST(Settings, ABadLineNamesItsNumberAndTheOthersStillCount) {
    std::vector<std::string> problems;
    const Settings settings =
        parsed("# mine\nscale = 2\r\nscale = huge\n\nfullscreen = false\nkey_w = ?\n", problems);
    EXPECT_EQ(settings.scale, 2);
    EXPECT_FALSE(settings.fullscreen);
    EXPECT_EQ(settings.bindings[gameKeyIndexNamed("W")][0], "W");
    EXPECT_EQ(problems, (std::vector<std::string>{"failsafe.cfg:3: scale takes a whole number from 0 to 16, "
                                                  "not 'huge'",
                                                  "failsafe.cfg:6: key_w names an unknown key '?'"}));
}

// What a file's bytes can do to a message or a value beyond a bad value.
TEST(Settings, NulBytesLongNamesAndSharedKeysAreReported) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> problems;
        // Gives the settings expected in spite of the messages, since a warning keeps its value
        // while an error does not.
        void (*change)(Settings&);
    };
    // The first text passes its length, 22 bytes, because building a string from a bare literal
    // would stop at the NUL. Its second line still counts, so the refusal covers one line and not
    // the rest of the file. The long name is cut to 40 characters and three dots.
    const std::vector<Case> cases = {
        {"a NUL byte refuses its line rather than cutting the value",
         std::string("key_w = A\0B\nscale = 2\n", 22),
         {"failsafe.cfg:1: holds a NUL byte"},
         [](Settings& s) { s.scale = 2; }},
        {"a long name is cut in the message",
         std::string(5000, 'x') + " = 1\n",
         {"failsafe.cfg:1: unknown setting '" + std::string(40, 'x') + "...'"},
         [](Settings&) {}},
        {"a key bound to two game keys is kept, with a warning",
         "key_space = W\n",
         {"failsafe.cfg:1: warning: 'W' stands for both key_w and key_space"},
         [](Settings& s) {
             // W is already the default of key_w, so this single line makes it stand for two game
             // keys. The player's choice is kept all the same.
             s.bindings[kSpace] = {"W", ""};
         }},
        {"two keys swapped over two lines are no warning",
         "key_w = s\nkey_s = w\n",
         {},
         [](Settings& s) {
             // After the first line alone, s would stand for both key_w and key_s. No warning may
             // come of that, so sharing has to be judged once the whole text is read.
             s.bindings[gameKeyIndexNamed("W")] = {"s", ""};
             s.bindings[gameKeyIndexNamed("S")] = {"w", ""};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> problems;
        Settings expected;
        c.change(expected);
        EXPECT_EQ(parsed(c.text, problems), expected);
        EXPECT_EQ(problems, c.problems);
    }
}

// A setting handed over alone (the browser page's address) reads as the same line in a
// file does, with the file's message less its place, and leaves the rest alone.
TEST(Settings, ASettingGivenAloneReadsAsItsLineInAFile) {
    struct Case {
        const char* name;
        std::string value;
        const char* why; // empty: taken
    };
    // Blanks round a value are dropped, as in a file, but "2x" and "2.0" are refused whole instead
    // of being read as 2. The aspect names are matched with their case, so "AUTO" is not auto.
    const std::vector<Case> cases = {
        {"render_scale", "2", ""},
        {"render_scale", "4", ""},
        {"render_scale", " 3 ", ""},
        {"render_scale", "0", "render_scale takes a whole number from 1 to 4, not '0'"},
        {"render_scale", "5", "render_scale takes a whole number from 1 to 4, not '5'"},
        {"render_scale", "2x", "render_scale takes a whole number from 1 to 4, not '2x'"},
        {"render_scale", "2.0", "render_scale takes a whole number from 1 to 4, not '2.0'"},
        {"render_scale", "", "render_scale takes a whole number from 1 to 4, not ''"},
        {"aspect", "16:9", ""},
        {"aspect", "auto", ""},
        {"aspect", "5:4", "aspect takes 4:3, 16:10, 16:9, 21:9 or auto, not '5:4'"},
        {"aspect", "16:9 wide", "aspect takes 4:3, 16:10, 16:9, 21:9 or auto, not '16:9 wide'"},
        {"aspect", "AUTO", "aspect takes 4:3, 16:10, 16:9, 21:9 or auto, not 'AUTO'"},
        {"mouse_speed", "0", "mouse_speed takes a number above 0 and at most 100, not '0'"},
        {"fullscreen", "no", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = '" + c.value + "'");
        Settings alone;
        std::string why;
        // The result must be true exactly when the row expects no message; an accepted value has
        // to leave why empty.
        EXPECT_EQ(setSettingValue(c.name, c.value, alone, why), c.why[0] == '\0');
        EXPECT_EQ(why, c.why);
        std::vector<std::string> problems;
        // Ties the two ways in together: the same name and value written as a file line must give
        // an equal Settings, for refused values too.
        EXPECT_EQ(alone, parsed(std::string(c.name) + " = " + c.value + "\n", problems));
        if (c.why[0] != '\0') {
            EXPECT_EQ(alone, Settings{}) << "a refused value keeps the default";
            // The file's message is the lone one with its place put in front, so the wording has
            // to be the same in both.
            EXPECT_EQ(problems, std::vector<std::string>{std::string("failsafe.cfg:1: ") + c.why});
        }
    }
}

// Only the table's settings come alone; a NUL is refused rather than cutting the value.
TEST(Settings, AKeyAnUnknownNameOrANulIsNoSettingGivenAlone) {
    struct Case {
        std::string name;
        std::string value;
        const char* why;
    };
    // The key_w row is a good line in a file and is still unknown here. "render_threads4" begins
    // with a real name, so a match on the beginning alone would wrongly take it. Cut at its NUL,
    // the last value would read as the valid 16:9, which is why it has to be refused.
    const std::vector<Case> cases = {
        {"key_w", "Q", "unknown setting 'key_w'"},
        {"render_threads4", "1", "unknown setting 'render_threads4'"},
        {"", "1", "unknown setting ''"},
        {"aspect", std::string("16:9\0x", 6), "aspect holds a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Settings settings;
        std::string why;
        EXPECT_FALSE(setSettingValue(c.name, c.value, settings, why));
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(settings, Settings{});
    }
}

// The default file must parse without a message and change nothing, or a first run would differ
// from the second. The text is searched as well, because a setting left out of it would still read
// back as its default.
TEST(Settings, TheWrittenDefaultsReadBackAsTheDefaultsAndBindEveryKey) {
    const std::string text = defaultSettingsText();
    std::vector<std::string> problems;
    EXPECT_EQ(parsed(text, problems), Settings{});
    EXPECT_TRUE(problems.empty());
    // The newlines on both sides make this a whole line, so neither a commented copy nor a longer
    // value such as 1000 matches.
    EXPECT_NE(text.find("\nsound_volume = 100\n"), std::string::npos);
    EXPECT_NE(text.find("\nmax_fps = 0\n"), std::string::npos);
    EXPECT_NE(text.find("\nkey_screenshot = PrintScreen\n"), std::string::npos);
    EXPECT_NE(text.find("\n# At 1 one count turns the view by 0.0075 radian.\nmouse_speed = 1\n"),
              std::string::npos);
    for (std::int32_t key = 0; key < kGameKeyCount; ++key) {
        const std::string line = bindingSettingName(key).append(" = ");
        EXPECT_NE(text.find(line), std::string::npos) << key;
    }
    EXPECT_EQ(Settings{}.bindings[kEnter], (KeyBinding{"Return", "Keypad Enter"}));
    for (std::int32_t binding = 0; binding < kPadActionCount; ++binding) {
        // The pattern stops at the equals sign, without a blank after it, so that actions with no
        // control, such as "pad_quit =", are found too.
        const std::string line = std::string("\n") + kPadActions[binding].settingName + " =";
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_NE(text.find("\npad_fire = righttrigger, south\n"), std::string::npos);
    EXPECT_NE(text.find("\npad_quit =\n"), std::string::npos) << "no pad button quits unless chosen";
    EXPECT_NE(text.find("\nkey_turn_left =\n"), std::string::npos) << "the arrows do nothing in play";
    // The two explanations agree with each other: 419 counts at 0.0075 radian each make 3.1425
    // radians, which is about 180 degrees.
    EXPECT_NE(text.find("\n# At 419 the view turns by 180 degrees a second.\npad_turn_speed = 419\n"),
              std::string::npos);
}

TEST(Settings, BadPadLinesNameTheirFileAndLineAndTheRestStillCount) {
    std::vector<std::string> problems;
    const Settings settings =
        parsed("pad_fire = south\n\npad_space = x\npad_quit = guide\npad_pda_up = dpup,\n"
               "pad_turn_speed = -3\n",
               problems);
    EXPECT_EQ(problems,
              (std::vector<std::string>{
                  "failsafe.cfg:3: pad_space names an unknown pad control 'x'",
                  "failsafe.cfg:5: pad_pda_up has an empty pad control name",
                  "failsafe.cfg:6: pad_turn_speed takes a number above 0 and at most 100000, not '-3'"}));
    EXPECT_EQ(settings.padBindings[kPadFire], padControls({"south"}));
    EXPECT_EQ(settings.padBindings[kPadQuitAction], padControls({"guide"}));
    // A refused pad line leaves its action with the default controls; it does not unbind it.
    EXPECT_EQ(settings.padBindings[padActionNamed("pad_space")],
              Settings{}.padBindings[padActionNamed("pad_space")]);
    EXPECT_EQ(settings.padTurnSpeed, kDefaultTurnSpeed);
}

TEST(Settings, ReplacingAValueKeepsTheRestOfTheFile) {
    // Only the value changes: the blanks round it, the trailing comment and the neighbouring lines
    // stay as the player wrote them.
    EXPECT_EQ(withSettingValue("# c\nfullscreen = true # mine\nscale = 2\n", "fullscreen", "false"),
              "# c\nfullscreen = false # mine\nscale = 2\n");
    // The last line is the one that counts, so it is the one changed.
    EXPECT_EQ(withSettingValue("fullscreen = true\nfullscreen = true", "fullscreen", "false"),
              "fullscreen = true\nfullscreen = false");
    // A setting the text lacks is added at the end. The text here has no final newline, so one
    // must go in first, or the two settings would run together on one line.
    EXPECT_EQ(withSettingValue("scale = 2", "fullscreen", "false"), "scale = 2\nfullscreen = false\n");
    EXPECT_EQ(withSettingValue("", "fullscreen", "true"), "fullscreen = true\n");
}

TEST(SettingsFile, TheFirstRunWritesTheDefaultsWithTheirFolder) {
    test::TempDir dir;
    // Neither folder exists yet, so loading has to make both before it can write the file.
    const std::string path = dir.file("config/failsafe/failsafe.cfg");
    std::vector<std::string> problems;
    EXPECT_EQ(loadSettingsFile(path, isTestKeyName, problems), Settings{});
    EXPECT_TRUE(problems.empty());
    // The file must hold exactly the default text, comments included, since that is where a player
    // learns what can be set.
    const std::vector<std::uint8_t> bytes = test::readFile(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), defaultSettingsText());
}

TEST(SettingsFile, TheFullScreenChoiceIsRememberedAndReadNextTime) {
    test::TempDir dir;
    const std::string path = dir.file("failsafe.cfg");
    // The comment and the key line belong to the player. Remembering the choice must change the
    // one value in this text and not write a fresh file from the parsed settings, which would lose
    // the comment.
    test::writeTextFile(path, "# my keys\nkey_space = Left Ctrl\nfullscreen = true\n");
    std::string problem;
    EXPECT_TRUE(rememberFullscreen(path, false, problem)) << problem;
    const std::vector<std::uint8_t> bytes = test::readFile(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "# my keys\nkey_space = Left Ctrl\nfullscreen = false\n");
    std::vector<std::string> problems;
    const Settings settings = loadSettingsFile(path, isTestKeyName, problems);
    EXPECT_FALSE(settings.fullscreen);
    EXPECT_EQ(settings.bindings[kSpace][0], "Left Ctrl");
    // The name beside the file must be free once the rewrite is done.
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST(SettingsFile, FilesThatCannotBeUsedAreReportedAndTheDefaultsStand) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("folder.cfg"));
    // One byte over the limit, and all of it a comment, so its size is the only reason to refuse
    // the file.
    test::writeTextFile(dir.file("huge.cfg"), std::string(kMaxSettingsFileBytes + 1, '#'));
    struct Case {
        std::string path;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {dir.file("folder.cfg"), "folder.cfg: not a regular file"},
        {dir.file("huge.cfg"), "huge.cfg: larger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> problems;
        EXPECT_EQ(loadSettingsFile(c.path, isTestKeyName, problems), Settings{});
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        std::string problem;
        EXPECT_FALSE(rememberFullscreen(c.path, false, problem));
        // Remembering fails without a message here, as loading has already reported the same file;
        // a second one would say nothing new.
        EXPECT_EQ(problem, "");
    }
    // The refused places must be left alone: the folder is still a folder, and the large file has
    // neither been cut nor replaced by the defaults.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.cfg")));
    EXPECT_EQ(std::filesystem::file_size(dir.file("huge.cfg")), kMaxSettingsFileBytes + 1);
}

// The game plays on its defaults, and says once that nothing will be kept.
TEST(SettingsFile, AFolderThatCannotBeMadeIsSaidAndTheDefaultsStand) {
    test::TempDir dir;
    // A file where the folder should be makes the folder impossible, even for root.
    test::writeTextFile(dir.file("blocked"), "");
    const std::string path = dir.file("blocked/failsafe/failsafe.cfg");
    std::vector<std::string> problems;
    EXPECT_EQ(loadSettingsFile(path, isTestKeyName, problems), Settings{});
    // The message names the settings file, what the game does instead and the cause, with the
    // system's own words last.
    EXPECT_EQ(problems, (std::vector<std::string>{path +
                                                  ": not written, the game plays on the defaults: "
                                                  "cannot make " +
                                                  dir.file("blocked/failsafe") + ": Not a directory"}));
    std::string problem;
    EXPECT_FALSE(rememberFullscreen(path, false, problem));
    // Unlike a file that loading refuses, a folder that cannot be made is reported here too,
    // because the player's new choice is being lost.
    EXPECT_EQ(problem, "cannot make " + dir.file("blocked/failsafe") + ": Not a directory");
    EXPECT_FALSE(std::filesystem::exists(path));
}

// user-dirs.dirs as xdg-user-dirs-update writes it on a German desktop, and its variants.
TEST(UserFolders, ThePicturesFolderOfUserDirsIsReadAsXdgUserDirReadsIt) {
    struct Case {
        const char* name;
        std::string text;
        // Null stands for an unset HOME; a folder given relative to it then yields nothing.
        const char* home;
        std::string expected;
    };
    const std::string german = "# This file is written by xdg-user-dirs-update\n"
                               "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                               "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                               "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n";
    // An empty result means that the file names no usable pictures folder and the caller must look
    // elsewhere. Only a quoted value that starts with a slash or with $HOME followed by a slash is
    // taken. Pointing at the home folder itself counts as having no such folder, so screenshots
    // are not strewn there.
    const std::vector<Case> cases = {
        {"under $HOME", german, "/home/p", "/home/p/Bilder"},
        {"an absolute folder", "XDG_PICTURES_DIR=\"/srv/images\"\n", "/home/p", "/srv/images"},
        {"the last line counts", german + "XDG_PICTURES_DIR=\"$HOME/Images\"\n", "/home/p", "/home/p/Images"},
        {"the home folder itself means none", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/p", ""},
        {"$HOME without a home", german, nullptr, ""},
        {"a relative folder is ignored", "XDG_PICTURES_DIR=\"Bilder\"\n", "/home/p", ""},
        {"a commented line is ignored", "#XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/p", ""},
        {"$HOMEX is no $HOME", "XDG_PICTURES_DIR=\"$HOMEX/Bilder\"\n", "/home/p", ""},
        {"no closing quote", "XDG_PICTURES_DIR=\"$HOME/Bilder\n", "/home/p", ""},
        {"no such line", "XDG_MUSIC_DIR=\"$HOME/Musik\"\n", "/home/p", ""},
        {"an empty file", "", "/home/p", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(picturesDirFromUserDirs(c.text, c.home), c.expected);
    }
}

// Sets environment variables for one test and puts them back after it.
class Environment {
public:
    // Notes the old value before changing it. A null value removes the variable, which is not the
    // same as setting it to an empty string.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old text is copied at once, because the pointer from getenv may no longer be good
        // after setenv or unsetenv.
        saved.push_back({name, old != nullptr, old != nullptr ? old : ""});
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment() {
        // Goes backwards so that a variable set twice ends with its first value: from 1 to 2 to 3,
        // the saved values are 1 and 2, and 2 is put back before 1.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->wasSet) {
                setenv(it->name.c_str(), it->value.c_str(), 1);
            } else {
                unsetenv(it->name.c_str());
            }
        }
    }

private:
    struct Saved {
        std::string name;
        // Tells a variable that was unset from one that was empty, as both have an empty value
        // here.
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> saved;
};

TEST(UserFolders, ScreenshotsGoWhereTheEnvironmentThenUserDirsThenHomeSay) {
    test::TempDir dir;
    test::writeTextFile(dir.file("config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    struct Case {
        const char* name;
        // Null leaves XDG_PICTURES_DIR unset for that row, so the value on the machine running the
        // tests cannot decide the result.
        const char* picturesDir;
        std::string configHome;
        std::string expected;
    };
    // The rows go down the order of preference, each taking away what the one before it used. The
    // home folder is not created, so the answer has to be worked out from names and cannot depend
    // on the folder being there.
    const std::vector<Case> cases = {
        {"the environment first", "/x/pics", dir.file("config"), "/x/pics/failsafe"},
        {"then user-dirs.dirs", nullptr, dir.file("config"), dir.file("home/Bilder/failsafe")},
        {"a relative environment value is ignored", "pics", dir.file("config"),
         dir.file("home/Bilder/failsafe")},
        {"then ~/Pictures", nullptr, dir.file("nowhere"), dir.file("home/Pictures/failsafe")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so each row's variables are put back before the next row sets
        // its own.
        Environment environment;
        environment.set("HOME", dir.file("home").c_str());
        environment.set("XDG_CONFIG_HOME", c.configHome.c_str());
        environment.set("XDG_PICTURES_DIR", c.picturesDir);
        EXPECT_EQ(defaultScreenshotFolder(), c.expected);
    }
}

std::string fileText(const std::string& path) {
    const std::vector<std::uint8_t> bytes = test::readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// The names in the folder, apart from the settings file itself: what writers left.
std::vector<std::string> leftBeside(const test::TempDir& dir) {
    std::vector<std::string> names;
    // The iterator leaves out "." and "..", so an empty result really means that nothing else is
    // in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename() != "failsafe.cfg") {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

TEST(SettingsFile, RememberingKeepsTheFilesModeAndLeavesNoTemporary) {
    test::TempDir dir;
    const std::string path = dir.file("failsafe.cfg");
    test::writeTextFile(path, "fullscreen = true\n");
    // Differs from the mode a new file usually gets, so a rewrite that puts a new file in place
    // without copying the mode would show.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    std::string problem;
    EXPECT_TRUE(rememberFullscreen(path, false, problem)) << problem;
    EXPECT_EQ(fileText(path), "fullscreen = false\n");
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(leftBeside(dir), std::vector<std::string>{});
}

TEST(SettingsFile, AReadOnlyFileIsLeftAsItIsAndThatIsSaid) {
    test::TempDir dir;
    const std::string path = dir.file("failsafe.cfg");
    test::writeTextFile(path, "# mine, not to be written\nfullscreen = true\n");
    // The test also runs as root, who could write the file anyway, and a rename over it needs only
    // a writable folder. The refusal must therefore come from looking at the mode, not from a
    // failed write.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    std::string problem;
    EXPECT_FALSE(rememberFullscreen(path, false, problem));
    EXPECT_EQ(problem, path + " is read-only: left as it is");
    EXPECT_EQ(fileText(path), "# mine, not to be written\nfullscreen = true\n");
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0444));
}

// A FIFO at the name a writer might pick is never opened: a writer that did would
// block on it, or move it over the settings.
TEST(SettingsFile, AFifoBesideTheFileIsNeitherWaitedOnNorWrittenInto) {
    test::TempDir dir;
    const std::string path = dir.file("failsafe.cfg");
    test::writeTextFile(path, "fullscreen = true\n");
    // The setting file's name with ".new" added is an obvious choice for a temporary, which is why
    // it is taken here. Saving must still succeed, so the writer has to find another name.
    const std::string fifo = path + ".new";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Held open for reading, so that a writer opening it would not block this test.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::string problem;
    EXPECT_TRUE(rememberFullscreen(path, false, problem)) << problem;
    char byte = 0;
    // Reading gives 0 when no writer has the FIFO open and -1 when one does but has sent nothing.
    // Only 1 would mean that a byte was written into it.
    EXPECT_LE(read(reader, &byte, 1), 0);
    close(reader);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(fileText(path), "fullscreen = false\n");
    // The FIFO is not the writer's own, so it must not be cleared away as a leftover either.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// Games ending at once each write the whole file: a reader never finds less, and the
// temporaries all go.
TEST(SettingsFile, WritersAtOnceLeaveTheWholeFileEveryTime) {
    test::TempDir dir;
    const std::string path = dir.file("failsafe.cfg");
    // The part no writer changes. It comes first in the file, so a read that finds the file empty
    // or half written does not begin with it.
    const std::string kept = "# my keys\nkey_space = Left Ctrl\n";
    test::writeTextFile(path, kept + "fullscreen = true\n");
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w) {
        // The loop variable w is captured by value, because it moves on and ends while the threads
        // still run; the rest outlives them and is shared by reference.
        writers.emplace_back([&, w] {
            std::string problem;
            for (int i = 0; i < 200 && !stop; ++i) {
                // The choice alternates, and starts differently for neighbouring writers, so the
                // value keeps changing and the file is truly rewritten. Each thread has its own
                // problem string, since sharing one would be a data race.
                rememberFullscreen(path, (i + w) % 2 == 0, problem);
            }
        });
    }
    // Bad reads are counted and checked once at the end, so one fault does not print hundreds of
    // failures, and no failed check leaves the test before the threads are joined.
    std::int32_t cut = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string text = fileText(path);
        if (text.rfind(kept, 0) != 0) {
            ++cut;
        }
    }
    stop = true;
    // The writers must be done before the folder is listed: one still at work may rightly have a
    // temporary there.
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(cut, 0);
    EXPECT_EQ(fileText(path).rfind(kept, 0), 0u);
    EXPECT_EQ(leftBeside(dir), std::vector<std::string>{});
}

// Runs check as an ordinary user (root searches every folder): its exit code.
int exitCodeAsUser(const std::function<bool()>& check) {
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the user is no longer root, the process may not change its
        // group. A process that is not root keeps its own user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(2);
        }
        // Leaves at once with _exit, so the child runs no destructors of the parent's test; a
        // normal return would carry on with the remaining tests in a second process.
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SettingsFile, APlaceThatCannotBeLookedIntoIsSaidAndNothingIsWritten) {
    test::TempDir dir;
    // The child may run as another user, who has to be able to enter this folder; otherwise every
    // row would fail with "Permission denied" for the wrong reason.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    std::filesystem::create_symlink(dir.file("nowhere.cfg"), dir.file("dangling.cfg"));
    // Two links that point at each other: following either never arrives at a file, and the system
    // gives up with an error. Creating the first is allowed although its target does not exist
    // yet.
    std::filesystem::create_symlink(dir.file("loop-b.cfg"), dir.file("loop-a.cfg"));
    std::filesystem::create_symlink(dir.file("loop-a.cfg"), dir.file("loop-b.cfg"));
    std::filesystem::create_directories(dir.file("closed"));
    test::writeTextFile(dir.file("closed/failsafe.cfg"), "key_w = Q\n");
    // Without the execute bit a folder cannot be searched, so a file in it cannot be opened by
    // name even by its owner. The file has to be written before the bit goes.
    std::filesystem::permissions(dir.file("closed"), std::filesystem::perms(0600));
    struct Case {
        const char* name;
        std::string path;
        std::string problem;
    };
    // In each row something stands in the way other than a file simply not being there. Taking
    // these for a first run would try to write defaults over a place that could not be examined.
    // The last name, 300 characters, is over the 255 bytes that common file systems allow.
    const std::vector<Case> cases = {
        {"a folder that cannot be searched", dir.file("closed/failsafe.cfg"),
         "cannot open " + dir.file("closed/failsafe.cfg") + ": Permission denied"},
        {"a link to nothing", dir.file("dangling.cfg"),
         dir.file("dangling.cfg") + ": a symbolic link to " + dir.file("nowhere.cfg") +
             ", which does not exist"},
        {"a loop of links", dir.file("loop-a.cfg"),
         "cannot open " + dir.file("loop-a.cfg") + ": Too many levels of symbolic links"},
        {"a name too long", dir.file(std::string(300, 'n')),
         "cannot open " + dir.file(std::string(300, 'n')) + ": File name too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Expectations that fail in the child would not be counted by the parent, so the check
        // gives a plain bool, and its exit code is what the parent tests.
        const int code = exitCodeAsUser([&] {
            std::vector<std::string> problems;
            const bool defaults = loadSettingsFile(c.path, isTestKeyName, problems) == Settings{};
            std::string problem;
            rememberFullscreen(c.path, false, problem);
            const bool said = problems.size() == 1 && problems[0] == c.problem;
            if (!said) {
                // The exit code cannot say which message came, so the child prints it for whoever
                // reads the failed test.
                std::fprintf(stderr, "said: %s\n", problems.empty() ? "nothing" : problems[0].c_str());
            }
            // All three must hold: the defaults stand, loading gave exactly the expected message,
            // and remembering added none of its own.
            return defaults && said && problem.empty();
        });
        EXPECT_EQ(code, 0);
    }
    // Opening a dangling link for writing with creation allowed would make its target, so the
    // target's absence shows that nothing was written through the link.
    EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere.cfg")));
    // The search right is given back so that the parent, too, can read the file and see that it is
    // unchanged.
    std::filesystem::permissions(dir.file("closed"), std::filesystem::perms(0755));
    EXPECT_EQ(fileText(dir.file("closed/failsafe.cfg")), "key_w = Q\n");
}

TEST(UserFolders, FollowTheXdgVariablesThenHome) {
    // These functions take the variables' values as arguments, null for unset, so no environment
    // has to be changed here.
    EXPECT_EQ(settingsPathFrom("/x/config", "/home/p"), "/x/config/failsafe/failsafe.cfg");
    EXPECT_EQ(settingsPathFrom(nullptr, "/home/p"), "/home/p/.config/failsafe/failsafe.cfg");
    // A relative XDG value is to be ignored.
    EXPECT_EQ(settingsPathFrom("config", "/home/p/"), "/home/p/.config/failsafe/failsafe.cfg");
    // With neither value there is no place to name, and the empty path says so instead of giving
    // one relative to the current folder.
    EXPECT_EQ(settingsPathFrom("", nullptr), "");
    EXPECT_EQ(screenshotFolderFrom("/x/pics", "/home/p"), "/x/pics/failsafe");
    EXPECT_EQ(screenshotFolderFrom(nullptr, "/home/p"), "/home/p/Pictures/failsafe");
    EXPECT_EQ(screenshotFolderFrom(nullptr, nullptr), "");
    std::tm time{};
    // A tm counts years from 1900 and months from 0, so 126 and 11 mean December 2026, while the
    // day counts from 1.
    time.tm_year = 126;
    time.tm_mon = 11;
    time.tm_mday = 8;
    time.tm_hour = 7;
    time.tm_min = 5;
    time.tm_sec = 9;
    // Each part is padded with zeros, 7:05:09 becoming 070509, so that names sorted as text are
    // also in order of time.
    EXPECT_EQ(screenshotFileName(time), "failsafe-2026-12-08-070509.png");
}

TEST(UserFolders, AScreenshotGetsANewFileInAFolderMadeForIt) {
    test::TempDir dir;
    const std::string folder = dir.file("Pictures/failsafe");
    const std::time_t when = 1'800'000'000;
    std::tm local{};
    // The expected name is worked out in the machine's own time zone, so the test passes wherever
    // it runs.
    localtime_r(&when, &local);
    const std::string first = nextScreenshotPath(folder, when);
    EXPECT_EQ(first, folder + "/" + screenshotFileName(local));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Asking for a path makes the folder but does not reserve the name. The file must exist before
    // the next call for the same second to give another one.
    test::writeTextFile(first, "");
    const std::string second = nextScreenshotPath(folder, when);
    // Dropping the last 4 characters removes ".png", so the number goes before the ending.
    // Counting starts at 2, as the unnumbered file is the first.
    EXPECT_EQ(second, first.substr(0, first.size() - 4) + "-2.png");
    test::writeTextFile(second, "");
    EXPECT_EQ(nextScreenshotPath(folder, when), first.substr(0, first.size() - 4) + "-3.png");

    test::writeTextFile(dir.file("blocked"), "");
    // A file stands where the parent folder should be, so the folder cannot be made. The empty
    // path tells the caller that there is nowhere to save.
    EXPECT_EQ(nextScreenshotPath(dir.file("blocked/failsafe"), when), "");
}

} // namespace
} // namespace failsafe
