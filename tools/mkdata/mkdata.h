#pragma once

#include "mkdata/paint_kit.h"
#include "platform/sound_effect.h"
#include "world/texture_list.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace failsafe::mkdata {

// One texture as the game loads it: its entry in the game's texture table and its
// texels.
struct PaintedTexture {
    TextureId id;
    Image image;

    const TextureFile& file() const { return kTextureFiles[id]; }
};

// The fifteen textures in the game's texture order, painted from code alone.
std::vector<PaintedTexture> paintTextures();

// One sound effect as the game loads it: sounds/NAME.wav, 16-bit mono samples.
struct SynthesisedSound {
    SoundEffect effect;
    const char* name() const { return soundEffectName(effect); }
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

// A PNG of every sound's waveform on one time scale, labelled with its name, length,
// loudness and peak.
bool writeSoundSheet(const std::filesystem::path& assets, const std::string& pngPath);

// The desktop icon's sizes in pixels, one file for each folder of an icon theme.
inline constexpr std::array<std::int32_t, 5> kIconSizes = {32, 48, 64, 128, 256};

// "failsafe-SIZE.png", the icon's file name under assets/icons/.
std::string iconFileName(std::int32_t size);

// The desktop icon, size x size RGB bytes row by row: the creature on a dark panel in a
// yellow frame, through the game palette.
std::vector<std::uint8_t> paintIcon(const std::array<std::uint8_t, 256 * 3>& palette, std::int32_t size);

// Writes the icon at every size into `folder`, named by iconFileName.
bool writeIcons(const std::filesystem::path& assets, const std::filesystem::path& folder);

// Creates the folder and its parents; false, with one line on stderr, when it cannot.
bool makeFolder(const std::filesystem::path& folder);

} // namespace failsafe::mkdata
