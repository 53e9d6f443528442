#include "platform/game_keys.h"
#include "replay/replay_script.h"
#include "replay/soak.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kUsageExitCode = 2;

void printUsage() {
    std::fprintf(stderr,
                 "usage: failsafe-replay SCRIPT [--shots DIR] [--timedemo] [--data DIR]\n"
                 "       failsafe-replay --soak SEED FRAMES [--data DIR]\n"
                 "Runs the game headless from the repository root, one script line at a time:\n"
                 "  clock HZ        the counter's ticks per second, before the first frames\n"
                 "                  (default 1000000000)\n"
                 "  dt SECONDS      frame time of the frames that follow (default 1/60, at most 3600)\n"
                 "  keys NAME ...   the keys held from now on (%s);\n"
                 "                  keys alone releases them all\n"
                 "  mouse DX        horizontal mouse motion, read at the next poll\n"
                 "  button down|up  the first mouse button\n"
                 "  frames N        run N frames\n"
                 "  shot NAME       write DIR/NAME.png of the picture on screen (with --shots only)\n"
                 "  state           print the game's state\n"
                 "A final state line follows the last command, or the frame that ended the game.\n"
                 "--timedemo adds the wall-clock frames per second to it.\n"
                 "--soak plays FRAMES frames of random input drawn from SEED, checks the game\n"
                 "after each and stops with exit code 1 at the first broken rule.\n"
                 "--data reads the game's data from DIR instead of ./data.\n",
                 failsafe::gameKeyList().c_str());
}

bool parseCount(const char* text, std::uint64_t& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && text[0] != '-';
}

bool parseSoak(const char* seedText, const char* framesText, std::uint64_t& seed, std::int64_t& frames) {
    std::uint64_t count = 0;
    if (!parseCount(seedText, seed) || !parseCount(framesText, count) || count > INT64_MAX) {
        return false;
    }
    frames = static_cast<std::int64_t>(count);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string scriptPath;
    failsafe::ReplayOptions options;
    bool soak = false;
    std::uint64_t seed = 0;
    std::int64_t frames = 0;
    for (int i = 1; i < argc; ++i) {
        // An empty folder name would mean the working directory, or / once a file
        // name is put after it.
        if ((std::strcmp(argv[i], "--shots") == 0 || std::strcmp(argv[i], "--data") == 0) && i + 1 < argc &&
            argv[i + 1][0] == '\0') {
            std::fprintf(stderr, "failsafe-replay: %s takes a folder, not an empty name\n", argv[i]);
            return kUsageExitCode;
        }
        if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc) {
            options.shotFolder = argv[++i];
        } else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            options.data = failsafe::DataFolder(argv[++i]);
        } else if (std::strcmp(argv[i], "--soak") == 0 && i + 2 < argc && !soak &&
                   parseSoak(argv[i + 1], argv[i + 2], seed, frames)) {
            soak = true;
            i += 2;
        } else if (std::strcmp(argv[i], "--timedemo") == 0) {
            options.timedemo = true;
        } else if (argv[i][0] != '-' && scriptPath.empty()) {
            scriptPath = argv[i];
        } else {
            printUsage();
            return kUsageExitCode;
        }
    }
    if (soak && scriptPath.empty() && options.shotFolder.empty() && !options.timedemo) {
        return failsafe::runSoakCommand(seed, frames, options.data, stdout, stderr);
    }
    if (soak || scriptPath.empty()) {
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
