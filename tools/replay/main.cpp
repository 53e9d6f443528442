#include "replay/replay_script.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kUsageExitCode = 2;

void printUsage() {
    std::fprintf(stderr, "usage: failsafe-replay SCRIPT [--shots DIR] [--timedemo]\n"
                         "Runs the game headless from the repository root, one script line at a time:\n"
                         "  dt SECONDS      frame time of the frames that follow (default 1/60)\n"
                         "  keys NAME ...   the keys held from now on (W A S D SPACE ENTER ESCAPE F12\n"
                         "                  UP DOWN LEFT RIGHT); keys alone releases them all\n"
                         "  mouse DX        horizontal mouse motion, read at the next poll\n"
                         "  button down|up  the first mouse button\n"
                         "  frames N        run N frames\n"
                         "  shot NAME       write DIR/NAME.png of the picture on screen (with --shots only)\n"
                         "  state           print the game's state\n"
                         "A final state line follows the last command, or the frame that ended the game.\n"
                         "--timedemo adds the wall-clock frames per second to it.\n");
}

} // namespace

int main(int argc, char** argv) {
    std::string scriptPath;
    failsafe::ReplayOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc) {
            options.shotFolder = argv[++i];
        } else if (std::strcmp(argv[i], "--timedemo") == 0) {
            options.timedemo = true;
        } else if (argv[i][0] != '-' && scriptPath.empty()) {
            scriptPath = argv[i];
        } else {
            printUsage();
            return kUsageExitCode;
        }
    }
    if (scriptPath.empty()) {
        printUsage();
        return kUsageExitCode;
    }
    std::vector<failsafe::ReplayCommand> commands;
    std::string error;
    if (!failsafe::loadReplayScript(scriptPath, commands, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kUsageExitCode;
    }
    return failsafe::runReplay(commands, options, stdout);
}
