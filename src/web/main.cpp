// The game in a web browser. The browser owns the loop: the game runs one turn per
// animation frame, the same turn the desktop loop runs, and main returns at once.

#include "platform/data_folder.h"
#include "shell/startup.h"
#include "web/web_platform.h"

#include <emscripten.h>
#include <memory>

namespace {

struct WebSession {
    // The page's data lies in data/ of its own file system, the game's usual place.
    failsafe::DataFolder data{failsafe::kDataFolderName};
    failsafe::WebPlatform platform;
    std::unique_ptr<failsafe::Game> game;
};

// The page's hook for the end, in its script; optional as the others are.
EM_JS(void, pageGameEnded, (), {
    if (Module.failsafeGameEnded) {
        Module.failsafeGameEnded();
    }
});

WebSession& session() {
    static WebSession running;
    return running;
}

void runAnimationFrame() {
    WebSession& current = session();
    if (failsafe::stepGame(*current.game)) {
        current.platform.presentIfChanged();
        return;
    }
    emscripten_cancel_main_loop();
    // As on the desktop, the game goes first: it releases the display.
    current.game.reset();
    pageGameEnded();
}

} // namespace

int main() {
    WebSession& current = session();
    current.platform.useSoundFolder(current.data.path("sounds"));
    current.game = failsafe::startGame(current.platform, current.data);
    if (current.game == nullptr) {
        return 0;
    }
    current.platform.presentIfChanged();
    // At the browser's own animation-frame rate (0), and main returns at once: the
    // page keeps the game alive.
    emscripten_set_main_loop(runAnimationFrame, 0, 0);
    return 0;
}
