/*
 * Turns the command line into either one scripted replay or a soak run, and hands the result back
 * as the process exit code. The option table fills a RunnerLine, main checks the combinations the
 * table cannot express and copies the values into ReplayOptions. Control then goes to
 * runSoakCommand, or through runScript to runReplay. A bad command line or an unreadable script
 * ends with kUsageExitCode before a game starts.
 */
#include "demo/data_hash.h"
#include "demo/replay_commands.h"
#include "display/display.h"
#include "options/arguments.h"
#include "platform/game_keys.h"
#include "platform/standard_streams.h"
#include "replay/replay_script.h"
#include "replay/soak.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kUsageExitCode = 2;

// The runner's command line word for word.
struct RunnerLine {
    bool help = false;
    bool timedemo = false;
    std::string shotFolder;
    std::string dataFolder;
    // -1 means --soak was not given. The table's range starts at 0, so seed 0 is a real soak run.
    std::int64_t soakSeed = -1;
    std::int64_t soakFrames = 0;
    std::int32_t renderScale = 1;
    // Stays text until main has baseWidthOfAspect turn it into a base width.
    std::string aspect = "4:3";
    std::int32_t renderThreads = 1;
};

using RunnerOption = failsafe::Field<RunnerLine>;

// Read twice: by readArguments to fill the line and by usageText to print the help. Each entry
// points at the RunnerLine member that receives its value, through the pointer that fits the
// member's type; --soak fills two. The array size has to grow with a new entry.
const std::array<RunnerOption, 8> kRunnerOptions{{
    {.name = "--help",
     .kind = failsafe::FieldKind::Flag,
     .help = "print this and exit",
     .flag = &RunnerLine::help,
     .shortName = "-h"},
    {.name = "--shots",
     .kind = failsafe::FieldKind::Text,
     .help = "write the pictures of shot lines into DIR",
     .valueName = "DIR",
     .text = &RunnerLine::shotFolder},
    {.name = "--timedemo",
     .kind = failsafe::FieldKind::Flag,
     .help = "add the wall-clock frames per second to the final state line",
     .flag = &RunnerLine::timedemo},
    {.name = "--data",
     .kind = failsafe::FieldKind::Text,
     .help = "read the game's data from DIR instead of ./data",
     .valueName = "DIR",
     .text = &RunnerLine::dataFolder},
    {.name = "--soak",
     .kind = failsafe::FieldKind::Whole,
     .help = "play FRAMES frames of random input drawn from SEED, check the\n"
             "game after each and stop with exit code 1 at a broken rule",
     .valueName = "SEED FRAMES",
     .low = 0,
     .high = std::numeric_limits<std::int64_t>::max(),
     .wide = &RunnerLine::soakSeed,
     .second = &RunnerLine::soakFrames},
    {.name = "--render-scale",
     .kind = failsafe::FieldKind::Whole,
     .help = "draw the picture at N times 320 x 240; the shots come at that\n"
             "size and no state line changes",
     .valueName = "N",
     .low = 1,
     .high = failsafe::kMaxRenderScale,
     .whole = &RunnerLine::renderScale},
    {.name = "--aspect",
     .kind = failsafe::FieldKind::Text,
     .help = "draw the picture at 4:3, 16:10, 16:9 or 21:9, wider than 4:3\n"
             "with columns added on both sides",
     .valueName = "A",
     .text = &RunnerLine::aspect},
    {.name = "--render-threads",
     .kind = failsafe::FieldKind::Whole,
     .help = "draw a picture larger than 320 x 240 on N threads; every count\n"
             "draws the same bytes",
     .valueName = "N",
     .low = 1,
     .high = failsafe::kMaxRenderThreads,
     .whole = &RunnerLine::renderThreads},
}};

// The command, key and option lists are generated, so a new table entry shows up here by itself.
// The two usage lines at the top are written by hand.
std::string usageText() {
    return "usage: failsafe-replay SCRIPT [--shots DIR] [--timedemo] [--data DIR]\n"
           "       failsafe-replay --soak SEED FRAMES [--data DIR]\n"
           "Runs the game headless from the repository root, one script line at a time:\n" +
           failsafe::replayCommandLines() + "Key names: " + failsafe::gameKeyList() +
           ".\n"
           "A final state line follows the last command, or the frame that ended the game.\n"
           "\n" +
           failsafe::optionLines<RunnerLine>(kRunnerOptions);
}

// Returns the exit code as well as printing, so that main can leave with a single return
// statement.
int refuse(const std::string& why) {
    std::fprintf(stderr, "failsafe-replay: %s (--help lists the options)\n", why.c_str());
    return kUsageExitCode;
}

int runScript(const std::string& scriptPath, const failsafe::ReplayOptions& options) {
    std::vector<failsafe::ReplayCommand> commands;
    std::string error;
    std::vector<std::string> warnings;
    if (!failsafe::loadReplayScript(scriptPath, commands, error, warnings)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kUsageExitCode;
    }
    // Warnings go to stderr and do not stop the replay, which keeps stdout to the replay's own
    // lines.
    for (const std::string& warning : warnings) {
        std::fprintf(stderr, "%s\n", warning.c_str());
    }
    // Hashes the folder that --data selected, not always the default one. A difference is reported
    // and the script still runs.
    const std::string otherData = failsafe::otherDataWarning(commands, failsafe::dataHashText(options.data));
    if (!otherData.empty()) {
        std::fprintf(stderr, "%s:%s\n", scriptPath.c_str(), otherData.c_str());
    }
    // runReplay returns 0, 1 or kOtherEndExitCode (3), so 2 remains the mark of a run that never
    // began.
    return failsafe::runReplay(commands, options, stdout);
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before anything that may print to stdout or stderr.
    failsafe::openMissingStandardStreams();
    RunnerLine line;
    std::vector<std::string> scripts;
    std::string error;
    if (!failsafe::readArguments<RunnerLine>(kRunnerOptions, argc, argv, line, scripts, error)) {
        return refuse(error);
    }
    // Tested before the aspect and script checks, so --help needs no SCRIPT. A line that
    // readArguments rejects is still refused.
    if (line.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    failsafe::ReplayOptions options;
    options.shape.scale = line.renderScale;
    options.shape.threads = line.renderThreads;
    if (!failsafe::baseWidthOfAspect(line.aspect.c_str(), options.shape.baseWidth)) {
        return refuse("--aspect takes 4:3, 16:10, 16:9 or 21:9, not '" + line.aspect + "'");
    }
    options.shotFolder = line.shotFolder;
    options.timedemo = line.timedemo;
    // Without --data the options keep their default folder, kDataFolderName.
    if (!line.dataFolder.empty()) {
        options.data = failsafe::DataFolder(line.dataFolder);
    }
    const bool soak = line.soakSeed >= 0;
    if (soak) {
        if (!scripts.empty() || !options.shotFolder.empty() || options.timedemo) {
            return refuse("--soak takes no script, --shots or --timedemo");
        }
        // The seed is at least 0 here, so the cast keeps its value.
        return failsafe::runSoakCommand(static_cast<std::uint64_t>(line.soakSeed), line.soakFrames,
                                        options.data, stdout, stderr);
    }
    if (scripts.size() != 1) {
        return refuse(scripts.empty() ? "a SCRIPT to run is needed" : "one SCRIPT at a time");
    }
    return runScript(scripts.front(), options);
}
