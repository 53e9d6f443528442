#include "shell/startup.h"

namespace failsafe {

std::unique_ptr<Game> startGame(Platform& platform, const DataFolder& data) {
    auto game = std::make_unique<Game>();
    if (!game->init(platform, data)) {
        // The display goes before the message, as the failure box stands alone.
        game.reset();
        platform.showMessage(kStartupFailureText, kStartupFailureCaption);
    }
    return game;
}

int runGame(Platform& platform, const DataFolder& data) {
    const std::unique_ptr<Game> game = startGame(platform, data);
    if (game != nullptr) {
        runMainLoop(*game);
    }
    return 0;
}

} // namespace failsafe
