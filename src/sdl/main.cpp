// SDL calls nothing before main here, so SDL_main's wrapping is not wanted.
#define SDL_MAIN_HANDLED

#include "config/command_line.h"
#include "config/settings_file.h"
#include "config/user_folders.h"
#include "demo/data_hash.h"
#include "demo/demo.h"
#include "demo/state_line.h"
#include "display/display.h"
#include "platform/data_folder.h"
#include "platform/pad_platform.h"
#include "platform/standard_streams.h"
#include "sdl/sdl_platform.h"
#include "shell/startup.h"
#include "world/world.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

// Returns the program's own directory, or an empty string when SDL cannot tell. SDL hands over a
// buffer that the caller owns, so the text is copied into a std::string before the buffer is
// freed.
std::string executableFolder() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        return std::string();
    }
    std::string folder(base);
    SDL_free(base);
    return folder;
}

// A folder named on the command line is the one used; otherwise the usual search.
failsafe::DataFolder chosenDataFolder(const failsafe::CommandLine& line) {
    // A named folder is returned at once: neither the install layout nor the executable's place is
    // consulted, so no other copy of the data can stand in for it.
    if (!line.dataFolder.empty()) {
        return failsafe::DataFolder(line.dataFolder);
    }
    // Both paths come from the install layout the build was configured with.
    const failsafe::InstalledDataFolder installed{FAILSAFE_INSTALLED_DATA_FOLDER,
                                                  FAILSAFE_DATA_FOLDER_FROM_EXECUTABLE};
    return failsafe::findDataFolder(failsafe::dataFolderCandidates(executableFolder(), installed),
                                    failsafe::kLevelFileName, "name the data folder with --data DIR");
}

// An empty path gives the built-in defaults without touching a file. Problems found while reading
// are printed one to a line and do not stop the start; whatever settings came back are used.
failsafe::Settings loadSettings(const std::string& path) {
    std::vector<std::string> problems;
    failsafe::Settings settings =
        path.empty() ? failsafe::Settings{}
                     : failsafe::loadSettingsFile(path, failsafe::SdlPlatform::isKeyName, problems);
    for (const std::string& problem : problems) {
        std::fprintf(stderr, "%s\n", problem.c_str());
    }
    return settings;
}

// Lays the command line over the loaded settings, in memory only. Each option has a value meaning
// "not given" (FromSettings, a scale of 0, an empty aspect), and the setting then stays as loaded.
void applyCommandLine(const failsafe::CommandLine& line, failsafe::Settings& settings) {
    if (line.startMode != failsafe::StartMode::FromSettings) {
        settings.fullscreen = line.startMode == failsafe::StartMode::Fullscreen;
    }
    if (line.scale > 0) {
        // With fullscreen on in the settings and a scale of 3 on the line, the game starts in a
        // window at scale 3. If the line also asks for fullscreen, that wins and the 3 is merely
        // stored.
        settings.scale = line.scale;
        // A size was asked for, which only a window has.
        if (line.startMode == failsafe::StartMode::FromSettings) {
            settings.fullscreen = false;
        }
    }
    if (line.noSound) {
        settings.soundVolume = 0;
    }
    if (line.renderScale > 0) {
        settings.renderScale = line.renderScale;
    }
    if (!line.aspect.empty()) {
        settings.aspect = line.aspect;
    }
}

// The picture's shape from the settings; auto fills the screen's width.
failsafe::RenderShape renderShape(const failsafe::Settings& settings, failsafe::SdlPlatform& platform) {
    failsafe::RenderShape shape;
    shape.scale = settings.renderScale;
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // thread, and 16 cores into four. A positive renderThreads setting skips the clamp.
    const auto cores = static_cast<std::int32_t>(std::thread::hardware_concurrency());
    shape.threads = settings.renderThreads > 0 ? settings.renderThreads : std::clamp(cores, 1, 4);
    // The desktop size is passed as a callback, so it is queried only if the aspect setting needs
    // it. The platform must already exist by then.
    shape.baseWidth =
        failsafe::baseWidthOfSetting(settings.aspect.c_str(), [&platform] { return platform.desktopSize(); });
    return shape;
}

// SDL's pad mapping file, beside the settings file.
std::string padMappingFile(const std::string& settingsPath) {
    // Keeps everything up to and including the last slash: "conf/game.ini" gives
    // "conf/gamecontrollerdb.txt", and a bare "game.ini" gives the plain file name in the working
    // directory. Without a settings path there is no mapping file either, and the result is empty.
    const std::size_t slash = settingsPath.find_last_of('/');
    return settingsPath.empty()         ? std::string()
           : slash == std::string::npos ? std::string("gamecontrollerdb.txt")
                                        : settingsPath.substr(0, slash + 1) + "gamecontrollerdb.txt";
}

// What the backend is told: the player's choices, and where its files are.
failsafe::SdlOptions backendOptions(const failsafe::Settings& settings, const failsafe::DataFolder& data,
                                    const std::string& settingsPath) {
    failsafe::SdlOptions options;
    options.fullscreen = settings.fullscreen;
    options.windowScale = settings.scale;
    options.vsync = settings.vsync;
    options.maxFps = settings.maxFps;
    options.mouseSpeed = settings.mouseSpeed;
    options.soundPercent = settings.soundVolume;
    options.keyNames = settings.bindings;
    options.screenshotKeyNames = settings.screenshotKeys;
    options.turnKeyNames = settings.turnKeys;
    options.padMappingFile = padMappingFile(settingsPath);
    options.soundFolder = data.path(failsafe::kSoundFolderName);
    // The folder is looked up once, here, and the closure keeps its own copy, so it stays valid
    // after this function returns. The time is read afresh on each call, and an empty string tells
    // the caller there is nowhere to write.
    options.nextScreenshotPath = [folder = failsafe::defaultScreenshotFolder()] {
        if (folder.empty()) {
            std::fprintf(stderr, "no folder for screenshots: neither XDG_PICTURES_DIR nor HOME is set\n");
            return std::string();
        }
        return failsafe::nextScreenshotPath(folder, std::time(nullptr));
    };
    return options;
}

// What the pads are told: the same choices, for the layer above the backend.
failsafe::PadOptions padOptions(const failsafe::Settings& settings) {
    failsafe::PadOptions options;
    options.bindings = settings.padBindings;
    options.padTurnSpeed = settings.padTurnSpeed;
    options.keyTurnSpeed = settings.keyTurnSpeed;
    options.rumble = settings.padRumble;
    return options;
}

// Plays while writing a demo; its last line is the final state, for a check that a
// replay ends where the live game did. Exits 1 when the demo could not be written
// whole (said as it happened).
int recordDemo(failsafe::Platform& platform, const failsafe::DataFolder& data, const std::string& path,
               const std::string& settingsPath, const failsafe::RenderShape& shape) {
    // The file, the recorder and the game are declared in this order because locals are destroyed
    // in reverse: the game goes first, while the recorder it runs on and the file behind that
    // still exist.
    failsafe::DemoFile file;
    std::string why;
    if (!file.open(path, {settingsPath}, why)) {
        std::fprintf(stderr, "failsafe: %s\n", why.c_str());
        return failsafe::kUsageExitCode;
    }
    failsafe::DemoRecorder recorder(platform, file);
    // The data's hash is noted before the game starts, so that playDemo can compare it with the
    // data present at replay.
    recorder.noteData(failsafe::dataHashText(data));
    const std::unique_ptr<failsafe::Game> game = failsafe::startGame(recorder, data, shape);
    // A game that never started leaves whatever file was there.
    if (game == nullptr) {
        return failsafe::kStartupFailureExitCode;
    }
    failsafe::runMainLoop(*game);
    // The final state has to be taken while the game is still alive, and written before the file
    // is closed.
    recorder.finish(failsafe::gameStateLine(game.get(), recorder.frameCount()));
    // A failure on closing is passed to the recorder before complete() is asked, since that answer
    // picks the exit code.
    if (!file.close(why)) {
        recorder.fail(why);
    }
    return recorder.complete() ? 0 : 1;
}

// Runs the game on a player that wraps the platform, as recordDemo does with its recorder. An
// unreadable script ends it before a game is started; warnings and a differing final state are
// only printed, and the result is still 0.
int playDemo(failsafe::Platform& platform, const failsafe::DataFolder& data, const std::string& path,
             const failsafe::RenderShape& shape) {
    std::vector<failsafe::ReplayCommand> commands;
    std::string error;
    std::vector<std::string> warnings;
    if (!failsafe::loadReplayScript(path, commands, error, warnings)) {
        std::fprintf(stderr, "failsafe: %s\n", error.c_str());
        return failsafe::kUsageExitCode;
    }
    // The data warning is appended even when empty, so that back() is surely this one and not a
    // warning from the loader. Only a non-empty one gets the path in front, and the loop below
    // skips empty entries.
    warnings.push_back(failsafe::otherDataWarning(commands, failsafe::dataHashText(data)));
    if (!warnings.back().empty()) {
        warnings.back() = path + ":" + warnings.back();
    }
    for (const std::string& warning : warnings) {
        if (!warning.empty()) {
            std::fprintf(stderr, "failsafe: %s\n", warning.c_str());
        }
    }
    failsafe::DemoPlayer player(platform, commands);
    const std::unique_ptr<failsafe::Game> game = failsafe::startGame(player, data, shape);
    if (game == nullptr) {
        return failsafe::kStartupFailureExitCode;
    }
    failsafe::runMainLoop(*game);
    // Stopped by the player, the demo ends wherever it was.
    if (!player.endedByPlayer()) {
        std::string said;
        failsafe::endsAsRecorded(commands, failsafe::gameStateLine(game.get(), player.frameCount()), said);
        if (!said.empty()) {
            std::fprintf(stderr, "failsafe: %s: %s\n", path.c_str(), said.c_str());
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Comes before anything is opened or printed: a new file takes the lowest free descriptor, so
    // with stderr closed at launch a later file could become descriptor 2 and receive the error
    // messages.
    failsafe::openMissingStandardStreams();
    // Needed because SDL_MAIN_HANDLED leaves out SDL's own main; it must precede SDL's
    // initialisation.
    SDL_SetMainReady();
    const failsafe::CommandLine line = failsafe::parseCommandLine(argc, argv);
    // Help, version and a refused line all return here, before settings are read or the SDL
    // platform is built.
    switch (line.action) {
    case failsafe::LaunchAction::ShowHelp:
        std::fputs(failsafe::usageText().c_str(), stdout);
        return 0;
    case failsafe::LaunchAction::ShowVersion:
        std::printf("%s\n", failsafe::versionText().c_str());
        return 0;
    case failsafe::LaunchAction::Refuse:
        std::fprintf(stderr, "failsafe: %s\n%s", line.error.c_str(), failsafe::usageText().c_str());
        return failsafe::kUsageExitCode;
    case failsafe::LaunchAction::Play:
        break;
    }
    const std::string settingsPath =
        line.configPath.empty() ? failsafe::defaultSettingsPath() : line.configPath;
    failsafe::Settings settings = loadSettings(settingsPath);
    applyCommandLine(line, settings);

    // The order from here matters: the backend's options need the data folder for the sounds, and
    // the picture's shape needs the platform for the desktop size.
    const failsafe::DataFolder data = chosenDataFolder(line);
    failsafe::SdlPlatform platform(backendOptions(settings, data, settingsPath));
    const failsafe::RenderShape shape = renderShape(settings, platform);
    // Below the recorder, so that a demo holds the pads' input as keys and counts.
    failsafe::PadPlatform padded(platform, platform, padOptions(settings));
    int exitCode = 0;
    // Recording is tested first, so it takes precedence if both paths are set.
    if (!line.recordPath.empty()) {
        exitCode = recordDemo(padded, data, line.recordPath, settingsPath, shape);
    } else if (!line.playPath.empty()) {
        exitCode = playDemo(padded, data, line.playPath, shape);
    } else {
        exitCode = failsafe::runGame(padded, data, shape);
    }
    // Only a switch made during play is written back; a mode chosen on the command line alone
    // leaves the file as it was. Failing to save prints a line but does not change the exit code.
    if (platform.wasFullscreenToggled() && !settingsPath.empty()) {
        std::string problem;
        if (!failsafe::rememberFullscreen(settingsPath, platform.isFullscreen(), problem) &&
            !problem.empty()) {
            std::fprintf(stderr, "the full-screen choice is not saved: %s\n", problem.c_str());
        }
    }
    return exitCode;
}
