// SDL calls nothing before main here, so SDL_main's wrapping is not wanted.
#define SDL_MAIN_HANDLED

#include "platform/sdl_platform.h"
#include "shell/data_search.h"
#include "shell/startup.h"
#include "world/data_files.h"

#include <SDL.h>
#include <string>

namespace {

// SDL hands over an allocated string, so it is copied and then released with SDL_free. The result
// is empty when SDL cannot tell the folder.
std::string executableFolder() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        return std::string();
    }
    std::string folder(base);
    SDL_free(base);
    return folder;
}

} // namespace

int main(int, char**) {
    SDL_SetMainReady();
    failsafe::setDataFolder(failsafe::findDataFolder(failsafe::dataFolderCandidates(executableFolder())));
    failsafe::SdlPlatform platform;
    return failsafe::runGame(platform);
}
