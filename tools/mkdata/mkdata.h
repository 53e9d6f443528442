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

// One sound effect as the game loads it: sounds/NAME.wav, 16-bit mono samples.
struct SynthesisedSound {
    const char* name;
    std::vector<std::int16_t> samples;
};

// Every effect in SoundEffect order, synthesised from code alone.
std::vector<SynthesisedSound> synthesiseSounds();
// The bytes of a WAV file holding the samples at the game's sample rate.
std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples);

// Writes the whole data folder into `out` from the sources in `assets`: map2.raw from
// level.txt and level-legend.txt, font.raw from font.txt, palette.pal copied, and the
// textures and sounds. False, with one line on stderr naming the file, on any failure.
bool generateDataFolder(const std::filesystem::path& assets, const std::filesystem::path& out);

// A PNG of every texture through the game palette built from assets/palette.pal.
bool writeTextureSheet(const std::filesystem::path& assets, const std::string& pngPath);

// A PNG of every sound's waveform on one time scale, labelled with its name.
bool writeSoundSheet(const std::filesystem::path& assets, const std::string& pngPath);

// The 64 x 64 desktop icon: the creature on a dark panel, through the same palette.
bool writeIcon(const std::filesystem::path& assets, const std::string& pngPath);

} // namespace failsafe::mkdata
