#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace failsafe {

enum class LaunchAction { Play, ShowHelp, ShowVersion, Refuse };
enum class StartMode { FromSettings, Window, Fullscreen };

// What the player asked for on the command line. None of it changes how the game
// plays; empty strings and a scale of 0 leave the choice to the settings file.
struct CommandLine {
    LaunchAction action = LaunchAction::Play;
    StartMode startMode = StartMode::FromSettings;
    std::int32_t scale = 0;
    std::int32_t renderScale = 0; // 0: the settings file's
    std::string aspect;           // empty: the settings file's
    bool noSound = false;
    std::string dataFolder;
    std::string recordPath;
    std::string playPath;
    std::string configPath;
    std::string error; // with Refuse: what was wrong, for one line before the usage
};

inline constexpr int kUsageExitCode = 2;

CommandLine parseCommandLine(int argc, const char* const* argv);

// An option as the man page must name it: "--scale", "N", "from 1 to 16".
struct OptionSummary {
    std::string name;
    std::string valueName; // empty for a flag
    std::string limits;    // empty unless the value is a number
};
std::vector<OptionSummary> commandLineOptionSummaries();

// The text that --help prints.
std::string usageText();
// "failsafe VERSION".
std::string versionText();

} // namespace failsafe
