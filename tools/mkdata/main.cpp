// failsafe-mkdata [OUT]          regenerates the data folder (default "data")
// failsafe-mkdata --sheet FILE   writes a PNG contact sheet of every texture
// failsafe-mkdata --sounds-sheet FILE   writes a PNG of every sound's waveform
// failsafe-mkdata --icons DIR    writes the desktop icon at every size (assets/icons)
// All read the sources from assets/ in the working directory.
#include "mkdata/mkdata.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const std::filesystem::path assets = "assets";
    if (argc == 3 && std::strcmp(argv[1], "--sheet") == 0) {
        return failsafe::mkdata::writeTextureSheet(assets, argv[2]) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--sounds-sheet") == 0) {
        return failsafe::mkdata::writeSoundSheet(assets, argv[2]) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) {
        return failsafe::mkdata::writeIcons(assets, argv[2]) ? 0 : 1;
    }
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(
            stderr,
            "usage: failsafe-mkdata [OUT] | --sheet FILE.png | --sounds-sheet FILE.png | --icons DIR\n");
        return 1;
    }
    return failsafe::mkdata::generateDataFolder(assets, argc == 2 ? argv[1] : "data") ? 0 : 1;
}
