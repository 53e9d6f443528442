#include "config/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace failsafe {

namespace {

constexpr std::array<const char*, kGameKeyCount> kDefaultKeyNames{
    "W", "A", "S", "D", "Space", "Return", "Escape", "F12", "Up", "Down", "Left", "Right",
};
constexpr const char* kDefaultEnterAlternative = "Keypad Enter";
constexpr std::int32_t kEnterKey = gameKeyIndexNamed("ENTER");

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

bool parseBool(std::string_view value, bool& result) {
    const std::string word = lowered(value);
    if (word == "true" || word == "yes" || word == "on" || word == "1") {
        result = true;
        return true;
    }
    if (word == "false" || word == "no" || word == "off" || word == "0") {
        result = false;
        return true;
    }
    return false;
}

bool parseMouseSpeed(std::string_view value, double& result) {
    const std::string text(value);
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(parsed) || parsed <= 0.0 ||
        parsed > kMaxMouseSpeed) {
        return false;
    }
    result = parsed;
    return true;
}

// One or two key names separated by a comma; names themselves may hold spaces
// ("Keypad Enter").
bool parseBinding(std::string_view value, KeyNameCheck isKeyName, KeyBinding& result, std::string& why) {
    KeyBinding binding{};
    std::int32_t count = 0;
    std::size_t begin = 0;
    while (begin <= value.size()) {
        const std::size_t comma = value.find(',', begin);
        const std::size_t end = comma == std::string_view::npos ? value.size() : comma;
        const std::string name(trimmed(value.substr(begin, end - begin)));
        if (count == kKeysPerBinding) {
            why = "takes one or two key names separated by a comma";
            return false;
        }
        if (name.empty()) {
            why = "has an empty key name";
            return false;
        }
        if (!isKeyName(name)) {
            why = "names an unknown key '" + name + "'";
            return false;
        }
        binding[count] = name;
        ++count;
        begin = end + 1;
    }
    result = binding;
    return true;
}

// Applies one setting; false with the reason when it cannot be used.
bool applySetting(std::string_view name, std::string_view value, KeyNameCheck isKeyName, Settings& settings,
                  std::string& why) {
    if (name == "fullscreen") {
        why = "fullscreen takes true or false";
        return parseBool(value, settings.fullscreen);
    }
    if (name == "vsync") {
        why = "vsync takes true or false";
        return parseBool(value, settings.vsync);
    }
    if (name == "scale") {
        why = "scale takes a whole number from 1 to " + std::to_string(kMaxScale) +
              ", or 0 for the largest that fits";
        return parseWholeNumber(value, 0, kMaxScale, settings.scale);
    }
    if (name == "sound_volume") {
        why = "sound_volume takes a whole number from 0 to " + std::to_string(kMaxSoundVolume);
        return parseWholeNumber(value, 0, kMaxSoundVolume, settings.soundVolume);
    }
    if (name == "mouse_speed") {
        why = "mouse_speed takes a number above 0 and at most " +
              std::to_string(static_cast<int>(kMaxMouseSpeed));
        return parseMouseSpeed(value, settings.mouseSpeed);
    }
    for (std::int32_t key = 0; key < kGameKeyCount; ++key) {
        if (name == bindingSettingName(key)) {
            std::string reason;
            if (!parseBinding(value, isKeyName, settings.bindings[key], reason)) {
                why = std::string(name) + " " + reason;
                return false;
            }
            return true;
        }
    }
    why = "unknown setting '" + std::string(name) + "'";
    return false;
}

struct SettingLine {
    std::string_view name;
    std::string_view value;
};

// Splits "name = value # comment"; false when the line holds no '='.
bool splitSettingLine(std::string_view line, SettingLine& setting) {
    const std::string_view content = line.substr(0, line.find('#'));
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    setting.name = trimmed(content.substr(0, equals));
    setting.value = trimmed(content.substr(equals + 1));
    return true;
}

bool isEmptyLine(std::string_view line) {
    return trimmed(line.substr(0, line.find('#'))).empty();
}

std::string bindingText(const KeyBinding& binding) {
    return binding[1].empty() ? binding[0] : binding[0] + ", " + binding[1];
}

} // namespace

bool parseWholeNumber(std::string_view text, std::int32_t low, std::int32_t high, std::int32_t& value) {
    const std::string digits(text);
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(digits.c_str(), &end, 10);
    if (errno != 0 || end == digits.c_str() || *end != '\0' || parsed < low || parsed > high) {
        return false;
    }
    value = static_cast<std::int32_t>(parsed);
    return true;
}

std::array<KeyBinding, kGameKeyCount> defaultKeyBindings() {
    std::array<KeyBinding, kGameKeyCount> bindings{};
    for (std::int32_t key = 0; key < kGameKeyCount; ++key) {
        bindings[key][0] = kDefaultKeyNames[key];
    }
    bindings[kEnterKey][1] = kDefaultEnterAlternative;
    return bindings;
}

std::string bindingSettingName(std::int32_t gameKey) {
    return "key_" + lowered(kGameKeys[gameKey].name);
}

void parseSettings(std::string_view text, const std::string& fileName, KeyNameCheck isKeyName,
                   Settings& settings, std::vector<std::string>& problems) {
    std::int32_t lineNumber = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t newline = text.find('\n', begin);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        const std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        ++lineNumber;
        if (isEmptyLine(line)) {
            continue;
        }
        SettingLine setting;
        std::string why = "expected name = value";
        if (splitSettingLine(line, setting) &&
            applySetting(setting.name, setting.value, isKeyName, settings, why)) {
            continue;
        }
        problems.push_back(fileName + ":" + std::to_string(lineNumber) + ": " + why);
    }
}

std::string defaultSettingsText() {
    const Settings defaults;
    std::ostringstream text;
    text << "# Failsafe settings. Lines are name = value; # starts a comment. A line the game\n"
            "# cannot use is reported when it starts and that setting keeps its default.\n"
            "\n"
            "# Start in full screen (true) or in a window (false). Alt+Enter switches while\n"
            "# you play, and the game remembers the choice here.\n"
            "fullscreen = "
         << (defaults.fullscreen ? "true" : "false")
         << "\n"
            "\n"
            "# The window is SCALE x 320 by SCALE x 240 pixels; 0 picks a size that fits\n"
            "# the desktop. Full screen always uses the largest whole factor.\n"
            "scale = "
         << defaults.scale
         << "\n"
            "\n"
            "# A factor on the mouse's motion as the game receives it: 2 turns twice as far\n"
            "# for the same hand movement. At 1 one count turns the view by 0.0075 radian.\n"
            "mouse_speed = 1\n"
            "\n"
            "# Wait for the display's refresh before showing each picture.\n"
            "vsync = "
         << (defaults.vsync ? "true" : "false")
         << "\n"
            "\n"
            "# The loudness of the sound effects, from 0 (off) to 100 (full).\n"
            "sound_volume = "
         << defaults.soundVolume
         << "\n"
            "\n"
            "# The game's keys, each bound to one or two keys by their SDL names, separated\n"
            "# by a comma (for example: key_space = Space, Left Ctrl).\n";
    for (std::int32_t key = 0; key < kGameKeyCount; ++key) {
        text << bindingSettingName(key) << " = " << bindingText(defaults.bindings[key]) << "\n";
    }
    return text.str();
}

std::string withSettingValue(std::string_view text, std::string_view name, std::string_view value) {
    std::size_t lastBegin = std::string_view::npos;
    std::size_t lastEnd = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t newline = text.find('\n', begin);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        SettingLine setting;
        if (splitSettingLine(text.substr(begin, end - begin), setting) && setting.name == name) {
            lastBegin = begin;
            lastEnd = end;
        }
        begin = end + 1;
    }
    std::string line = std::string(name) + " = " + std::string(value);
    if (lastBegin == std::string_view::npos) {
        std::string result(text);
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
    return std::string(text.substr(0, lastBegin)) + line + std::string(text.substr(lastEnd));
}

} // namespace failsafe
