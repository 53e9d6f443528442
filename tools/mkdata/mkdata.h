#pragma once

#include "mkdata/paint_kit.h"

#include <filesystem>
#include <string>
#include <vector>

namespace failsafe::mkdata {

// One texture as the game loads it: its file name under textures/ and its texels.
struct PaintedTexture {
    const char* name;
    Image image;
    bool sprite; // index 0 is transparent; on surfaces it would be black
};

// The fifteen textures in the game's texture order, painted from code alone.
std::vector<PaintedTexture> paintTextures();

// Writes the whole data folder into `out` from the sources in `assets`: map2.raw from
// level.txt and level-legend.txt, font.raw from font.txt, palette.pal copied, and the
// textures. False, with one line on stderr naming the file, on any failure.
bool generateDataFolder(const std::filesystem::path& assets, const std::filesystem::path& out);

// A PNG of every texture through the game palette built from assets/palette.pal.
bool writeTextureSheet(const std::filesystem::path& assets, const std::string& pngPath);

// The 64 x 64 desktop icon: the creature on a dark panel, through the same palette.
bool writeIcon(const std::filesystem::path& assets, const std::string& pngPath);

} // namespace failsafe::mkdata
