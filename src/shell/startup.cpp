#include "shell/startup.h"

#include "shell/game.h"

#include <memory>

namespace failsafe {

int runGame(Platform& platform) {
    auto game = std::make_unique<Game>();
    if (!game->init(platform)) {
        game.reset();
        platform.showMessage(kStartupFailureText, kStartupFailureCaption);
        return 0;
    }
    runMainLoop(*game, platform);
    return 0;
}

} // namespace failsafe
