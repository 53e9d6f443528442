#include "config/command_line.h"

#include "config/settings.h"

#include <string_view>

#ifndef FAILSAFE_VERSION
#error "FAILSAFE_VERSION is set by the build"
#endif

namespace failsafe {

namespace {

enum class OptionKind { Flag, Value };

struct OptionSpec {
    const char* name;
    OptionKind kind;
};

constexpr OptionSpec kOptions[] = {
    {"--help", OptionKind::Flag},       {"--version", OptionKind::Flag}, {"--window", OptionKind::Flag},
    {"--fullscreen", OptionKind::Flag}, {"--nosound", OptionKind::Flag}, {"--scale", OptionKind::Value},
    {"--data", OptionKind::Value},      {"--record", OptionKind::Value}, {"--play", OptionKind::Value},
    {"--config", OptionKind::Value},
};

const OptionSpec* optionNamed(std::string_view name) {
    for (const OptionSpec& option : kOptions) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

// Applies one option; false with line.error set when its value cannot be used.
bool applyOption(std::string_view name, const std::string& value, CommandLine& line) {
    if (name == "--help") {
        line.action = LaunchAction::ShowHelp;
    } else if (name == "--version") {
        if (line.action != LaunchAction::ShowHelp) {
            line.action = LaunchAction::ShowVersion;
        }
    } else if (name == "--window") {
        line.startMode = StartMode::Window;
    } else if (name == "--fullscreen") {
        line.startMode = StartMode::Fullscreen;
    } else if (name == "--nosound") {
        line.noSound = true;
    } else if (name == "--scale") {
        if (!parseWholeNumber(value, 1, kMaxScale, line.scale)) {
            line.error = "--scale takes a whole number from 1 to " + std::to_string(kMaxScale) + ", not '" +
                         value + "'";
            return false;
        }
    } else if (value.empty()) {
        line.error = std::string(name) + " takes a non-empty value";
        return false;
    } else if (name == "--data") {
        line.dataFolder = value;
    } else if (name == "--record") {
        line.recordPath = value;
    } else if (name == "--play") {
        line.playPath = value;
    } else if (name == "--config") {
        line.configPath = value;
    }
    return true;
}

CommandLine refused(CommandLine line, std::string error) {
    line.action = LaunchAction::Refuse;
    line.error = std::move(error);
    return line;
}

} // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // --name=value is the same as --name value.
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const OptionSpec* option = argument.starts_with("--") ? optionNamed(name) : nullptr;
        if (option == nullptr) {
            return refused(line, argument.starts_with("-")
                                     ? "unknown option '" + std::string(argument) + "'"
                                     : "unexpected argument '" + std::string(argument) + "'");
        }
        std::string value;
        if (option->kind == OptionKind::Flag) {
            if (equals != std::string_view::npos) {
                return refused(line, std::string(name) + " takes no value");
            }
        } else if (equals != std::string_view::npos) {
            value = std::string(argument.substr(equals + 1));
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return refused(line, std::string(name) + " needs a value");
        }
        if (!applyOption(name, value, line)) {
            return refused(line, line.error);
        }
    }
    if (line.action == LaunchAction::Play && !line.recordPath.empty() && !line.playPath.empty()) {
        return refused(line, "--record and --play cannot be used together");
    }
    return line;
}

std::string usageText() {
    return "usage: failsafe [OPTION]...\n"
           "Plays Failsafe. F12 quits, Alt+Enter switches between full screen and a window,\n"
           "Print Screen saves a screenshot.\n"
           "\n"
           "  --help          print this and exit\n"
           "  --version       print the version and exit\n"
           "  --window        start in a window\n"
           "  --fullscreen    start in full screen\n"
           "  --nosound       play without sound\n"
           "  --scale N       make the window N x 320 by N x 240 pixels (1 to " +
           std::to_string(kMaxScale) +
           ")\n"
           "  --data DIR      read the game's data from DIR instead of searching for it\n"
           "  --record FILE   write what you play to FILE, a script for failsafe-replay\n"
           "  --play FILE     show a recorded FILE; only F12 and Alt+Enter are read\n"
           "  --config FILE   read the settings from FILE instead of\n"
           "                  $XDG_CONFIG_HOME/failsafe/failsafe.cfg (~/.config/failsafe/)\n";
}

std::string versionText() {
    return std::string("failsafe ") + FAILSAFE_VERSION;
}

} // namespace failsafe
