/*
 * Starts the game, reports a failed start-up in one message box, and otherwise runs the main loop
 * until it returns.
 */
#include "shell/startup.h"

#include "platform/failure_report.h"

#include <string>

namespace failsafe {

std::string startupFailureText(const std::string& cause) {
    // The brackets make a std::string first; two C strings cannot be added.
    return cause.empty() ? std::string(kStartupFailureText) : kStartupFailureText + ("\n" + cause);
}

std::unique_ptr<Game> startGame(Platform& platform, const DataFolder& data, const RenderShape& shape) {
    // Keeps causes from an earlier attempt out of this one's message.
    clearReportedFailures();
    auto game = std::make_unique<Game>();
    if (!game->init(platform, data, shape)) {
        // The display goes before the message, as the failure box stands alone.
        game.reset();
        const std::string text = startupFailureText(reportedFailures());
        platform.showMessage(text.c_str(), kStartupFailureCaption);
    }
    // Null after a failure, which runGame turns into the exit code.
    return game;
}

int runGame(Platform& platform, const DataFolder& data, const RenderShape& shape) {
    const std::unique_ptr<Game> game = startGame(platform, data, shape);
    if (game == nullptr) {
        return kStartupFailureExitCode;
    }
    runMainLoop(*game);
    return 0;
}

} // namespace failsafe
