/*
 * Reads, writes and describes the settings file. parseSettings cuts the text into lines, and
 * applySetting routes each name to the kSettings table, a game key, the screenshot key, a turn key
 * or a gamepad action; a line that cannot be used becomes an entry in the problems list and
 * reading goes on. Warnings about shared keys wait until the last line has been applied. The same
 * table and the defaults in Settings produce the default file and the summaries, while
 * withSettingValue edits one line of an existing text and leaves the rest as it was.
 */
#include "config/settings.h"

#include "options/fields.h"
#include "world/rules.h"

#include <cstdio>
#include <span>
#include <sstream>

namespace failsafe {

namespace {

// Indexed by game key, so the order must match kGameKeys. The array's size comes from
// kGameKeyCount: if that grows without a name added here, the last entries are null pointers,
// which defaultKeyBindings would assign to a std::string.
constexpr std::array<const char*, kGameKeyCount> kDefaultKeyNames{
    "W", "A", "S", "D", "Space", "Return", "Escape", "F12", "Up", "Down", "Left", "Right",
};
constexpr const char* kDefaultEnterAlternative = "Keypad Enter";
// Found by name, as kQuitKey is, so that no bare index has to be kept in step with the order of
// the game keys.
constexpr std::int32_t kEnterKey = gameKeyIndexNamed("ENTER");

using Setting = Field<Settings>;

// Every setting but the keys, in the order the default file lists them. The help is
// the file's comment above the line.
const std::array<Setting, 12> kSettings{{
    {.name = "fullscreen",
     .kind = FieldKind::Bool,
     .help = "Start in full screen (true) or in a window (false). Alt+Enter switches while\n"
             "you play, and the game remembers the choice here.",
     .flag = &Settings::fullscreen},
    {.name = "scale",
     .kind = FieldKind::Whole,
     .help = "The window is SCALE x 320 by SCALE x 240 pixels; 0 picks the largest whole\n"
             "factor whose window leaves room for the desktop's panels, and a larger one\n"
             "is cut down to that. Full screen always uses the largest whole factor.",
     .low = 0,
     .high = kMaxScale,
     .whole = &Settings::scale},
    {.name = "mouse_speed",
     .kind = FieldKind::Decimal,
     .help = "A factor on the mouse's motion as the game receives it: 2 turns twice as far\n"
             "for the same hand movement.",
     .decimalLow = 0.0,
     .decimalHigh = kMaxMouseSpeed,
     .aboveLow = true,
     .decimal = &Settings::mouseSpeed},
    {.name = "vsync",
     .kind = FieldKind::Bool,
     .help = "Wait for the display's refresh before showing each picture.",
     .flag = &Settings::vsync},
    {.name = "max_fps",
     .kind = FieldKind::Whole,
     .help = "At most this many pictures a second; the rest of each frame is slept out.\n"
             "0 sets no cap while vsync paces the game, and else the display's refresh\n"
             "rate (300 when the display does not say it). The game measures every\n"
             "frame's real time, so a cap changes nothing in how it plays.",
     .low = 0,
     .high = kMaxFrameRate,
     .whole = &Settings::maxFps},
    {.name = "sound_volume",
     .kind = FieldKind::Whole,
     .help = "The loudness of the sound effects, from 0 (off) to 100 (full).",
     .low = 0,
     .high = kMaxSoundVolume,
     .whole = &Settings::soundVolume},
    {.name = "render_scale",
     .kind = FieldKind::Whole,
     .help = "The picture is drawn at RENDER_SCALE x 320 by RENDER_SCALE x 240 pixels: 2 to 4\n"
             "give a sharper view with the same look. The game plays the same at every scale.",
     .low = 1,
     .high = kMaxRenderScale,
     .whole = &Settings::renderScale},
    {.name = "aspect",
     .kind = FieldKind::Text,
     .help = "The picture's shape: 4:3, or 16:10, 16:9 or 21:9 for a wider view that fills a\n"
             "widescreen, or auto to follow the screen's own shape.",
     .text = &Settings::aspect,
     .accepts = isAspectName,
     .choices = kAspectChoices},
    {.name = "render_threads",
     .kind = FieldKind::Whole,
     .help = "The threads that draw a picture larger than 320 x 240; 0 takes one a core, up\n"
             "to 4. Every count draws the same picture.",
     .low = 0,
     .high = kMaxRenderThreads,
     .whole = &Settings::renderThreads},
    {.name = "pad_turn_speed",
     .kind = FieldKind::Decimal,
     .help = "How fast a gamepad's right stick turns the view at full deflection, in mouse\n"
             "counts a second; less deflection turns slower.",
     .decimalLow = 0.0,
     .decimalHigh = kMaxTurnSpeed,
     .aboveLow = true,
     .decimal = &Settings::padTurnSpeed},
    {.name = "key_turn_speed",
     .kind = FieldKind::Decimal,
     .help = "How fast key_turn_left and key_turn_right turn the view while held, in mouse\n"
             "counts a second.",
     .decimalLow = 0.0,
     .decimalHigh = kMaxTurnSpeed,
     .aboveLow = true,
     .decimal = &Settings::keyTurnSpeed},
    {.name = "pad_rumble",
     .kind = FieldKind::Bool,
     .help = "Shake the gamepad, where it can, when you fire.",
     .flag = &Settings::padRumble},
}};

// The position is the index into Settings::turnKeys: left is 0 and right is 1. applySetting relies
// on that match.
constexpr std::array<const char*, 2> kTurnKeySettings{"key_turn_left", "key_turn_right"};

// Null when the name is not in kSettings. Key, screenshot, turn and pad bindings are not in that
// table, so they come back null here too.
const Setting* settingNamed(std::string_view name) {
    return fieldNamed<Settings>(kSettings, name);
}

// The comment lines of a help text.
std::string commentLines(std::string_view help) {
    std::string lines;
    std::size_t begin = 0;
    // The test is <= so that the last piece, which has no newline after it, is still written. For
    // "a\nb" the pieces start at 0 and 2; begin then becomes 4, past the size of 3, and the loop
    // ends. An empty help would give a single bare "# " line.
    while (begin <= help.size()) {
        const std::size_t newline = std::min(help.find('\n', begin), help.size());
        lines += "# " + std::string(help.substr(begin, newline - begin)) + "\n";
        begin = newline + 1;
    }
    return lines;
}

// What the file says of a setting beyond its help, computed from the game's numbers.
std::string settingNote(const Setting& setting) {
    // snprintf cuts a longer note to fit this buffer, and the cut would lose the closing newline,
    // so the buffer must grow with the wording.
    char note[96];
    if (setting.decimal == &Settings::mouseSpeed) {
        std::snprintf(note, sizeof note, "# At 1 one count turns the view by %.3g radian.\n",
                      kViewTurnPerCount);
        return note;
    }
    // Both turn speeds share one note because both are explained by kDefaultTurnSpeed. Counts a
    // second times radians a count gives radians a second, and 180 / pi turns that into degrees.
    if (setting.decimal == &Settings::padTurnSpeed || setting.decimal == &Settings::keyTurnSpeed) {
        std::snprintf(note, sizeof note, "# At %g the view turns by %.0f degrees a second.\n",
                      kDefaultTurnSpeed,
                      kDefaultTurnSpeed * kViewTurnPerCount * 180.0 / 3.14159265358979323846);
        return note;
    }
    return std::string();
}

constexpr std::int32_t kQuitKey = gameKeyIndexNamed("F12");

// One or two key names separated by a comma; names themselves may hold spaces
// ("Keypad Enter"). Nothing at all unbinds the game key.
bool parseBinding(std::string_view value, KeyNameCheck isKeyName, KeyBinding& result, std::string& why) {
    // This case must come before the loop, which would see one empty piece and refuse it.
    if (value.empty()) {
        result = KeyBinding{};
        return true;
    }
    // Names are collected in a local binding and copied out only at the end, so a refused value
    // leaves the caller's binding as it was.
    KeyBinding binding{};
    std::int32_t count = 0;
    std::size_t begin = 0;
    // The test is <= so that a trailing comma is noticed. For "Space," the second pass starts at
    // 6, which equals the size, finds an empty name and refuses the value.
    while (begin <= value.size()) {
        const std::size_t comma = value.find(',', begin);
        const std::size_t end = comma == std::string_view::npos ? value.size() : comma;
        const std::string name(trimmed(value.substr(begin, end - begin)));
        // Checked before the name itself, since it also keeps binding[count] within the array. A
        // third piece, even an empty one, is reported as too many names.
        if (count == kKeysPerBinding) {
            why = "takes one or two key names separated by a comma";
            return false;
        }
        if (name.empty()) {
            why = "has an empty key name";
            return false;
        }
        if (!isKeyName(name)) {
            why = "names an unknown key " + echoed(name);
            return false;
        }
        binding[count] = name;
        ++count;
        begin = end + 1;
    }
    result = binding;
    return true;
}

// The game key a setting binds, or -1.
std::int32_t boundKeyOf(std::string_view name) {
    // Compares with the generated setting name, so a key's name in the file is defined in one
    // place, bindingSettingName. The comparison is exact: "KEY_SPACE" is not found.
    for (std::int32_t key = 0; key < kGameKeyCount; ++key) {
        if (name == bindingSettingName(key)) {
            return key;
        }
    }
    return -1;
}

// Both views point into the line that was split, so they are valid only while that text lives.
struct SettingLine {
    std::string_view name;
    std::string_view value;
};

// Splits "name = value # comment"; false when the line holds no '='.
bool splitSettingLine(std::string_view line, SettingLine& setting) {
    // The comment goes first, so an '=' behind a '#' does not count and a value can never contain
    // '#'. Without a '#', find returns npos and substr keeps the whole line.
    const std::string_view content = line.substr(0, line.find('#'));
    // Only the first '=' splits: "a = b = c" gives the name "a" and the value "b = c".
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    setting.name = trimmed(content.substr(0, equals));
    setting.value = trimmed(content.substr(equals + 1));
    return true;
}

// A line with only spaces or only a comment counts as empty. parseSettings asks this first,
// because splitSettingLine would refuse such a line for having no '='.
bool isEmptyLine(std::string_view line) {
    return trimmed(line.substr(0, line.find('#'))).empty();
}

// The reverse of parseBinding: names are joined by ", ", and an unbound key gives an empty string.
// parseBinding fills the first slot first, so an empty second slot means at most one name.
std::string bindingText(const KeyBinding& binding) {
    return binding[1].empty() ? binding[0] : binding[0] + ", " + binding[1];
}

bool applyBinding(std::int32_t key, std::string_view value, KeyNameCheck isKeyName, Settings& settings,
                  std::string& why) {
    // parseBinding would accept an empty value as "no key", so the quit key has to be caught
    // before it is called.
    if (value.empty() && key == kQuitKey) {
        why = bindingSettingName(key) + " cannot be empty: F12's quit always has a key";
        return false;
    }
    std::string reason;
    // parseBinding writes to the stored binding only when it succeeds, so a bad line keeps the
    // keys that were set before. Its reason is only the end of a sentence, such as "has an empty
    // key name"; the setting's name is put in front here.
    if (!parseBinding(value, isKeyName, settings.bindings[key], reason)) {
        why = bindingSettingName(key) + " " + reason;
        return false;
    }
    return true;
}

// Applies one setting; false with the reason when it cannot be used.
bool applySetting(std::string_view name, std::string_view value, KeyNameCheck isKeyName, Settings& settings,
                  std::string& why) {
    // A name found in the table is settled here, success or not; the lookups below are for names
    // the table does not hold.
    if (const Setting* setting = settingNamed(name)) {
        return setField(*setting, value, 0, settings, why);
    }
    const std::int32_t key = boundKeyOf(name);
    if (key >= 0) {
        return applyBinding(key, value, isKeyName, settings, why);
    }
    // Goes straight to parseBinding, without the quit key's check, so an empty value is allowed
    // and leaves screenshots without a key.
    if (name == kScreenshotKeySetting) {
        std::string reason;
        if (!parseBinding(value, isKeyName, settings.screenshotKeys, reason)) {
            why = std::string(kScreenshotKeySetting) + " " + reason;
            return false;
        }
        return true;
    }
    for (std::size_t turn = 0; turn < kTurnKeySettings.size(); ++turn) {
        if (name == kTurnKeySettings[turn]) {
            std::string reason;
            if (!parseBinding(value, isKeyName, settings.turnKeys[turn], reason)) {
                why = std::string(name) + " " + reason;
                return false;
            }
            return true;
        }
    }
    // Pad controls have their own names and their own parser, so isKeyName plays no part here.
    const std::int32_t padAction = padActionNamed(name);
    if (padAction >= 0) {
        std::string reason;
        if (!parsePadBinding(value, settings.padBindings[padAction], reason)) {
            why = std::string(name) + " " + reason;
            return false;
        }
        return true;
    }
    why = "unknown setting " + echoed(name);
    return false;
}

// The game key other than key that the physical key name also stands for, or -1.
// SDL reads key names without regard to case, and so does this.
std::int32_t otherKeyBoundTo(const std::string& name, std::int32_t key, const Settings& settings) {
    const std::string wanted = lowered(name);
    for (std::int32_t other = 0; other < kGameKeyCount; ++other) {
        for (const std::string& bound : settings.bindings[other]) {
            // The key's own slots are skipped, so naming the same physical key twice in one
            // binding is not reported as shared. Empty slots are skipped as well, or two unbound
            // keys would seem to share one.
            if (other != key && !bound.empty() && lowered(bound) == wanted) {
                return other;
            }
        }
    }
    return -1;
}

// A physical key may stand for several game keys, but rarely on purpose: say so once
// for each pair, at the later of the lines that bound them. Checked once the whole
// file is read, so that a swap over two lines is no warning.
void warnOfSharedKeys(const Settings& settings, const std::array<std::int32_t, kGameKeyCount>& lines,
                      const std::string& fileName, std::vector<std::string>& problems) {
    for (std::int32_t key = 0; key < kGameKeyCount; ++key) {
        for (const std::string& bound : settings.bindings[key]) {
            const std::int32_t other = bound.empty() ? -1 : otherKeyBoundTo(bound, key, settings);
            if (other < 0 || other > key || (lines[key] == 0 && lines[other] == 0)) {
                continue;
            }
            problems.push_back(fileName + ":" + std::to_string(std::max(lines[key], lines[other])) +
                               ": warning: " + echoed(bound) + " stands for both " +
                               bindingSettingName(other) + " and " + bindingSettingName(key));
        }
    }
}

} // namespace

// Each game key gets one key in its first slot, and the second stays empty. Only the Enter key has
// a second, so that both Enter keys of a full keyboard work.
std::array<KeyBinding, kGameKeyCount> defaultKeyBindings() {
    std::array<KeyBinding, kGameKeyCount> bindings{};
    for (std::int32_t key = 0; key < kGameKeyCount; ++key) {
        bindings[key][0] = kDefaultKeyNames[key];
    }
    bindings[kEnterKey][1] = kDefaultEnterAlternative;
    return bindings;
}

// The index is not checked, so it must lie from 0 to kGameKeyCount - 1. A game key named "ENTER"
// becomes "key_enter" in the file.
std::string bindingSettingName(std::int32_t gameKey) {
    return "key_" + lowered(kGameKeys[gameKey].name);
}

// Changes settings in place, line by line, so a setting that is named twice takes the last usable
// value, and one that is not named keeps what the caller passed in. Problems are appended, never
// cleared, each with the file name and line number.
void parseSettings(std::string_view text, const std::string& fileName, KeyNameCheck isKeyName,
                   Settings& settings, std::vector<std::string>& problems) {
    std::array<std::int32_t, kGameKeyCount> bindingLines{};
    std::int32_t lineNumber = 0;
    std::size_t begin = 0;
    // The test is < here, so a newline at the very end does not start one more line. For "a\n" the
    // only line is "a"; begin then becomes 2, the size, and the loop stops.
    while (begin < text.size()) {
        const std::size_t newline = text.find('\n', begin);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        const std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        // Counted before any skip, so that empty and refused lines keep the numbers in the
        // messages in step with the file.
        ++lineNumber;
        const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
        // A NUL would end the value early for anything reading it as a C string.
        if (line.find('\0') != std::string_view::npos) {
            problems.push_back(where + "holds a NUL byte");
            continue;
        }
        if (isEmptyLine(line)) {
            continue;
        }
        SettingLine setting;
        // This is the message for a line without '='. When the split succeeds but the setting is
        // refused, applySetting replaces it with its own reason.
        std::string why = "expected name = value";
        if (!splitSettingLine(line, setting) ||
            !applySetting(setting.name, setting.value, isKeyName, settings, why)) {
            problems.push_back(where + why);
            continue;
        }
        // Reached only when the line was applied, so a refused binding does not count as bound by
        // the file. A later line for the same key overwrites the number.
        const std::int32_t key = boundKeyOf(setting.name);
        if (key >= 0) {
            bindingLines[key] = lineNumber;
        }
    }
    warnOfSharedKeys(settings, bindingLines, fileName, problems);
}

// Sets one value from the kSettings table outside a file; key and pad bindings are answered with
// "unknown setting". The name and the value are trimmed here because no splitSettingLine has done
// it.
bool setSettingValue(std::string_view name, std::string_view value, Settings& settings, std::string& why) {
    const Setting* setting = settingNamed(trimmed(name));
    if (setting == nullptr) {
        why = "unknown setting " + echoed(name);
        return false;
    }
    // As in a file: a NUL would end the value early for anything reading it as a C string.
    if (value.find('\0') != std::string_view::npos) {
        why = std::string(setting->name) + " holds a NUL byte";
        return false;
    }
    return setField(*setting, trimmed(value), 0, settings, why);
}

// Values are printed from a default-constructed Settings, so a changed default reaches the file
// without an edit here. Each line written has the name = value form that parseSettings reads back.
std::string defaultSettingsText() {
    const Settings defaults;
    std::string text = "# Failsafe settings. Lines are name = value; # starts a comment. A line the game\n"
                       "# cannot use is reported when it starts and that setting keeps its default.\n";
    for (const Setting& setting : kSettings) {
        text.append("\n").append(commentLines(setting.help)).append(settingNote(setting));
        text.append(setting.name).append(" = ").append(fieldText(setting, defaults)).append("\n");
    }
    text += "\n"
            "# The game's keys, each bound to one or two keys by their SDL names, separated\n"
            "# by a comma (for example: key_space = Space, Left Ctrl). Nothing after the =\n"
            "# leaves that game key without a key, except F12, which always quits.\n";
    for (std::int32_t key = 0; key < kGameKeyCount; ++key) {
        text.append(bindingSettingName(key))
            .append(" = ")
            .append(bindingText(defaults.bindings[key]))
            .append("\n");
    }
    text += "\n"
            "# The key that saves a screenshot, named the same way; another where the\n"
            "# desktop takes Print Screen for itself, nothing for none.\n";
    text.append(kScreenshotKeySetting)
        .append(" = ")
        .append(bindingText(defaults.screenshotKeys))
        .append("\n");
    text += "\n"
            "# Keys that turn the view left and right at key_turn_speed, as the mouse does;\n"
            "# none by default (for example: key_turn_left = Left).\n";
    // Written out as unbound rather than read from the defaults, so a default turn key added to
    // Settings would also need a change here.
    for (std::size_t turn = 0; turn < kTurnKeySettings.size(); ++turn) {
        text.append(kTurnKeySettings[turn]).append(" =\n");
    }
    text += "\n"
            "# Gamepads: each pad_ setting names up to four of the pad's controls, separated\n"
            "# by commas: south east west north (the face buttons by place), back guide start,\n"
            "# leftshoulder rightshoulder leftstick rightstick, dpup dpdown dpleft dpright,\n"
            "# lefttrigger righttrigger, and a stick's half: -leftx +leftx -lefty +lefty (up is\n"
            "# -lefty), -rightx +rightx -righty +righty. pad_pda_ settings count while the PDA\n"
            "# is up, the others in play; pad_quit, F12's quit, counts in both. SDL knows most\n"
            "# pads; gamecontrollerdb.txt beside this file adds mappings for others.\n";
    for (std::int32_t binding = 0; binding < kPadActionCount; ++binding) {
        // An action without a default control is written as "name =", which avoids a space at the
        // end of the line.
        const std::string value = padBindingText(defaults.padBindings[binding]);
        text.append(kPadActions[binding].settingName)
            .append(value.empty() ? " =" : " = ")
            .append(value)
            .append("\n");
    }
    return text;
}

// An unknown name gives an empty string, not an error. The name is not trimmed and must match the
// table's exactly.
std::string settingValueText(std::string_view name, const Settings& settings) {
    const Setting* setting = settingNamed(name);
    return setting != nullptr ? fieldText(*setting, settings) : std::string();
}

std::vector<SettingSummary> settingSummaries() {
    const Settings defaults;
    std::vector<SettingSummary> summaries;
    for (const Setting& setting : kSettings) {
        // Limits make sense only for numbers; switches and text settings get an empty string.
        const bool number = setting.kind == FieldKind::Whole || setting.kind == FieldKind::Decimal;
        summaries.push_back(
            SettingSummary{setting.name, fieldText(setting, defaults), number ? limitsText(setting) : ""});
    }
    return summaries;
}

// Returns a copy of the text in which the last line that sets the name is replaced, or a new line
// is added at the end when there is none. With "vsync = true # tv", the name "vsync" and the value
// "false", the result is "vsync = false # tv". The value is written as given, without a check.
std::string withSettingValue(std::string_view text, std::string_view name, std::string_view value) {
    std::size_t lastBegin = std::string_view::npos;
    std::size_t lastEnd = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t newline = text.find('\n', begin);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        SettingLine setting;
        // The search goes on after a match because parseSettings lets a later line override an
        // earlier one; changing only the first of two would have no effect. A commented-out line
        // such as "# scale = 2" does not match, since nothing is left of it before the '#'.
        if (splitSettingLine(text.substr(begin, end - begin), setting) && setting.name == name) {
            lastBegin = begin;
            lastEnd = end;
        }
        begin = end + 1;
    }
    std::string line = std::string(name) + " = " + std::string(value);
    if (lastBegin == std::string_view::npos) {
        std::string result(text);
        // Without this, a text whose last line has no newline would have the new setting glued
        // onto that line.
        if (!result.empty() && result.back() != '\n') {
            result += '\n';
        }
        return result + line + "\n";
    }
    // A comment on the replaced line stays with it.
    const std::string_view replaced = text.substr(lastBegin, lastEnd - lastBegin);
    const std::size_t comment = replaced.find('#');
    if (comment != std::string_view::npos) {
        line.append(1, ' ').append(replaced.substr(comment));
    }
    // lastEnd is the position of the newline itself, so the old line's ending comes along with the
    // rest of the text and none is added here.
    return std::string(text.substr(0, lastBegin)) + line + std::string(text.substr(lastEnd));
}

} // namespace failsafe
