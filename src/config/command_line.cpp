/*
 * Turns the process's arguments into a CommandLine, and describes the same options for the usage
 * text and the summaries. One table, kOptions, drives all three: readArguments fills a
 * GivenOptions through the member pointers in it, optionLines lays out its help, and
 * commandLineOptionSummaries copies its names and limits. parseCommandLine then maps the raw flags
 * to an action and a start mode and copies the other values across. Bad input comes back as a
 * Refuse action with a message, so nothing is printed here.
 */
#include "config/command_line.h"

#include "config/settings.h"
#include "options/arguments.h"

#include <array>

#ifndef FAILSAFE_VERSION
#error "FAILSAFE_VERSION is set by the build"
#endif

namespace failsafe {

namespace {

// The command line word for word, before it is turned into what the game does.
struct GivenOptions {
    bool help = false;
    bool version = false;
    // In kOptions this flag and fullscreen each name the other as the field to clear, so that the
    // two options override one another instead of clashing.
    bool window = false;
    bool fullscreen = false;
    bool noSound = false;
    // 0 stands for "not given". The table's lowest value for both scales is 1, which keeps 0 free
    // for that meaning.
    std::int32_t scale = 0;
    std::int32_t renderScale = 0;
    std::string aspect;
    std::string dataFolder;
    std::string recordPath;
    std::string playPath;
    std::string configPath;
};

using Option = Field<GivenOptions>;

const std::array<Option, 12> kOptions{{
    {.name = "--help",
     .kind = FieldKind::Flag,
     .help = "print this and exit",
     .flag = &GivenOptions::help,
     .shortName = "-h"},
    {.name = "--version",
     .kind = FieldKind::Flag,
     .help = "print the version and exit",
     .flag = &GivenOptions::version},
    {.name = "--window",
     .kind = FieldKind::Flag,
     .help = "start in a window",
     .flag = &GivenOptions::window,
     .clears = &GivenOptions::fullscreen},
    {.name = "--fullscreen",
     .kind = FieldKind::Flag,
     .help = "start in full screen",
     .flag = &GivenOptions::fullscreen,
     .clears = &GivenOptions::window},
    {.name = "--nosound",
     .kind = FieldKind::Flag,
     .help = "play without sound",
     .flag = &GivenOptions::noSound},
    {.name = "--scale",
     .kind = FieldKind::Whole,
     .help =
         "start in a window of N x 320 by N x 240 pixels, or the largest\nwhole factor that fits the desktop",
     .valueName = "N",
     .low = 1,
     .high = kMaxScale,
     .whole = &GivenOptions::scale},
    {.name = "--render-scale",
     .kind = FieldKind::Whole,
     .help = "draw the picture at N x 320 by N x 240 pixels",
     .valueName = "N",
     .low = 1,
     .high = kMaxRenderScale,
     .whole = &GivenOptions::renderScale},
    {.name = "--aspect",
     .kind = FieldKind::Text,
     .help = "draw the picture at aspect A: 4:3, 16:10, 16:9, 21:9 or auto",
     .valueName = "A",
     .text = &GivenOptions::aspect,
     .accepts = isAspectName,
     .choices = kAspectChoices},
    {.name = "--data",
     .kind = FieldKind::Text,
     .help = "read the game's data from DIR instead of searching for it",
     .valueName = "DIR",
     .text = &GivenOptions::dataFolder},
    {.name = "--record",
     .kind = FieldKind::Text,
     .help = "write what you play to FILE, a script for failsafe-replay",
     .valueName = "FILE",
     .text = &GivenOptions::recordPath},
    {.name = "--play",
     .kind = FieldKind::Text,
     .help = "show a recorded FILE; only F12 and Alt+Enter are read",
     .valueName = "FILE",
     .text = &GivenOptions::playPath},
    {.name = "--config",
     .kind = FieldKind::Text,
     .help = "read the settings from FILE instead of\n$XDG_CONFIG_HOME/failsafe/failsafe.cfg "
             "(~/.config/failsafe/)",
     .valueName = "FILE",
     .text = &GivenOptions::configPath},
}};

// Fills only the action and the error; the other members keep their defaults, so nothing from a
// half-read command line reaches the caller.
CommandLine refused(std::string error) {
    CommandLine line;
    line.action = LaunchAction::Refuse;
    line.error = std::move(error);
    return line;
}

} // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    GivenOptions given;
    std::vector<std::string> arguments;
    std::string error;
    if (!readArguments<GivenOptions>(kOptions, argc, argv, given, arguments, error)) {
        return refused(error);
    }
    // The game takes options only, so a leftover word is an error. Just the first one is named,
    // even when there are several.
    if (!arguments.empty()) {
        return refused("unexpected argument " + echoed(arguments.front()));
    }
    // Help and version are let through first because they neither record nor play: "--help
    // --record a --play b" still shows the help.
    if (!given.help && !given.version && !given.recordPath.empty() && !given.playPath.empty()) {
        return refused("--record and --play cannot be used together");
    }
    CommandLine line;
    // Help is tested before version, so giving both shows the help.
    line.action = given.help      ? LaunchAction::ShowHelp
                  : given.version ? LaunchAction::ShowVersion
                                  : LaunchAction::Play;
    line.startMode = given.window       ? StartMode::Window
                     : given.fullscreen ? StartMode::Fullscreen
                                        : StartMode::FromSettings;
    line.scale = given.scale;
    line.renderScale = given.renderScale;
    line.aspect = given.aspect;
    line.noSound = given.noSound;
    line.dataFolder = given.dataFolder;
    line.recordPath = given.recordPath;
    line.playPath = given.playPath;
    line.configPath = given.configPath;
    return line;
}

// Walks the table in its own order. Only whole-number options get a limits text; for flags and
// text options it stays empty, as OptionSummary expects.
std::vector<OptionSummary> commandLineOptionSummaries() {
    std::vector<OptionSummary> summaries;
    for (const Option& option : kOptions) {
        summaries.push_back(
            OptionSummary{option.name, option.valueName,
                          option.kind == FieldKind::Whole ? limitsText(option) : std::string()});
    }
    return summaries;
}

// The option lines come from the table, so a new entry there appears here by itself; only the text
// above them is written by hand.
std::string usageText() {
    return "usage: failsafe [OPTION]...\n"
           "Plays Failsafe. F12 quits, Alt+Enter switches between full screen and a window,\n"
           "Print Screen saves a screenshot.\n"
           "\n" +
           optionLines<GivenOptions>(kOptions);
}

// FAILSAFE_VERSION has to be defined as a string literal, since it is appended to a std::string.
std::string versionText() {
    return std::string("failsafe ") + FAILSAFE_VERSION;
}

} // namespace failsafe
