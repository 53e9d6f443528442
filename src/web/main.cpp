// The game in a web browser. The browser owns the loop: the game runs one turn per
// animation frame, the same turn the desktop loop runs, and main returns at once.

#include "config/settings.h"
#include "display/display.h"
#include "platform/data_folder.h"
#include "platform/pad_platform.h"
#include "shell/startup.h"
#include "web/web_platform.h"

#include <cstdio>
#include <emscripten.h>
#include <memory>
#include <string>
#include <string_view>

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

// The page's hooks for its settings: it keeps a value it was given once the game has
// taken it, and shows why one was refused.
EM_JS(void, pageSettingTaken, (const char* name, const char* value), {
    if (Module.failsafeSettingTaken) {
        Module.failsafeSettingTaken(UTF8ToString(name), UTF8ToString(value));
    }
});
EM_JS(void, pageSettingRefused, (const char* name, const char* why), {
    if (Module.failsafeSettingRefused) {
        Module.failsafeSettingRefused(UTF8ToString(name), UTF8ToString(why));
    }
});
// The page's window in device pixels, for the aspect that follows it.
EM_JS(int, pageWindowWidth, (), { return Math.round(window.innerWidth * (window.devicePixelRatio || 1)); });
EM_JS(int, pageWindowHeight, (), { return Math.round(window.innerHeight * (window.devicePixelRatio || 1)); });

// The page hands its settings (from its address, or kept from an earlier visit) as
// NAME=VALUE arguments. Each reads as the same line of the desktop's settings file
// does; one that does not keeps its default, and the page says why.
failsafe::Settings pageSettings(int argc, char** argv) {
    failsafe::Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        const std::size_t equals = argument.find('=');
        const std::string name(argument.substr(0, equals));
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : argument.substr(equals + 1);
        std::string why;
        if (failsafe::setSettingValue(name, value, settings, why)) {
            pageSettingTaken(name.c_str(), failsafe::settingValueText(name, settings).c_str());
            continue;
        }
        // Named as the desktop names its settings file; the value itself is in why.
        const std::string fallback = failsafe::settingValueText(name, failsafe::Settings{});
        const std::string line =
            "failsafe.html: " + why + (fallback.empty() ? std::string() : "; " + name + " stays " + fallback);
        std::fprintf(stderr, "%s\n", line.c_str());
        pageSettingRefused(name.c_str(), line.c_str());
    }
    return settings;
}

// The picture's shape from the settings: auto fills the page's window. One thread:
// the browser's build has none to spare.
failsafe::RenderShape pageShape(const failsafe::Settings& settings) {
    failsafe::RenderShape shape;
    shape.scale = settings.renderScale;
    shape.threads = 1;
    shape.baseWidth = failsafe::baseWidthOfSetting(settings.aspect.c_str(), [] {
        return failsafe::PictureSize{pageWindowWidth(), pageWindowHeight()};
    });
    return shape;
}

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

int main(int argc, char** argv) {
    const failsafe::RenderShape shape = pageShape(pageSettings(argc, argv));
    WebSession& current = session();
    current.platform.useSoundFolder(current.data.path(failsafe::kSoundFolderName));
    current.game = failsafe::startGame(current.padded, current.data, shape);
    if (current.game == nullptr) {
        return 0;
    }
    current.platform.presentIfChanged();
    // At the browser's own animation-frame rate (0), and main returns at once: the
    // page keeps the game alive.
    emscripten_set_main_loop(runAnimationFrame, 0, 0);
    return 0;
}
