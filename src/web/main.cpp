// The game in a web browser. The browser owns the loop: the game runs one turn per
// animation frame, the same turn the desktop loop runs, and main returns at once.

#include "platform/data_folder.h"
#include "platform/pad_platform.h"
#include "shell/startup.h"
#include "web/web_platform.h"

#include <emscripten.h>
#include <memory>

namespace {

struct WebSession {
    // The page's data lies in data/ of its own file system, the game's usual place.
    failsafe::DataFolder data{failsafe::kDataFolderName};
    failsafe::WebPlatform platform;
    // The pads at the default mapping: the page has no settings file.
    failsafe::PadPlatform padded{platform, platform, failsafe::PadOptions{}};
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

// What the page asks of the game and hands it, called from its script as
// Module._failsafe_*. The touch controls show the PDA's navigation while it is up
// and learn that here rather than by guessing from the picture; the player's place
// lets the page's tests compare a touch walk with a keyboard walk.
extern "C" {

// The GameMode, or -1 while no game runs.
EMSCRIPTEN_KEEPALIVE int failsafe_game_mode() {
    const failsafe::Game* game = session().game.get();
    return game == nullptr ? -1 : static_cast<int>(game->mode);
}

EMSCRIPTEN_KEEPALIVE int failsafe_pda_tab() {
    const failsafe::Game* game = session().game.get();
    return game == nullptr ? -1 : game->pdaView.selectedTab;
}

// Where the PDA's page stands while the PDA is up: 0 shut with the tabs at rest,
// where up and down change the tab; 1 sliding, when no key is read; 2 fully open,
// where the map scrolls. -1 in play.
EMSCRIPTEN_KEEPALIVE int failsafe_pda_page() {
    const failsafe::Game* game = session().game.get();
    if (game == nullptr || game->mode != failsafe::GameMode::PdaShown) {
        return -1;
    }
    if (game->slidePosition >= failsafe::kPageOpenSlide) {
        return 2;
    }
    return game->slideDirection == 0 ? 0 : 1;
}

// 0: x, 1: y, 2: angle in radians.
EMSCRIPTEN_KEEPALIVE float failsafe_player(int what) {
    const failsafe::Game* game = session().game.get();
    if (game == nullptr) {
        return 0.0f;
    }
    return what == 0 ? game->position.x : (what == 1 ? game->position.y : game->angle);
}

EMSCRIPTEN_KEEPALIVE void failsafe_touch_key(int virtualKey, int down) {
    session().platform.onTouchKey(virtualKey, down != 0);
}

EMSCRIPTEN_KEEPALIVE void failsafe_touch_turn(int counts) {
    session().platform.onTouchTurn(counts);
}

EMSCRIPTEN_KEEPALIVE void failsafe_touch_fire(int down) {
    session().platform.onTouchFire(down != 0);
}

} // extern "C"

int main() {
    WebSession& current = session();
    current.platform.useSoundFolder(current.data.path(failsafe::kSoundFolderName));
    current.game = failsafe::startGame(current.padded, current.data);
    if (current.game == nullptr) {
        return 0;
    }
    current.platform.presentIfChanged();
    // At the browser's own animation-frame rate (0), and main returns at once: the
    // page keeps the game alive.
    emscripten_set_main_loop(runAnimationFrame, 0, 0);
    return 0;
}
