#pragma once

#include "display/palette_bands.h"
#include "pda/font_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace failsafe::mkdata {

inline constexpr std::int32_t kLevelSize = 128;

// Each reader below fails with one line on stderr that names the file and, where it
// applies, the line: "assets/level.txt:12: ...".

// The sources are a few kilobytes each; a longer file is refused, not read whole.
inline constexpr std::size_t kMaxSourceBytes = std::size_t{4} << 20;

// A whole source file, read as the game reads its data files: a regular file of at
// most kMaxSourceBytes.
bool readSourceFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes);

// The text lines of a file, line ends (LF or CRLF) removed.
bool readTextLines(const std::filesystem::path& path, std::vector<std::string>& lines);

// The legend maps one character to one map code; the level is 128 lines of 128 such
// characters. codes gets 16384 bytes, byte y * 128 + x for square (x, y).
bool readLegend(const std::filesystem::path& legendPath, std::array<std::int32_t, 256>& codeOfCharacter);
bool convertLevel(const std::filesystem::path& levelPath, const std::filesystem::path& legendPath,
                  std::vector<std::uint8_t>& codes);

// The 96 glyphs of the text-art font as the game's 256 x 24 font image.
bool convertFont(const std::filesystem::path& fontPath, std::vector<std::uint8_t>& image);

// Checks that the palette file holds a header word, two numbers and 256 colour lines;
// baseRgb gets the last 32 colours, red, green, blue each.
bool readPalette(const std::filesystem::path& palettePath,
                 std::array<std::uint8_t, kBaseColourCount * 3>& baseRgb);

// The full game palette built from the base colours the way the game builds it:
// bands 0 to 6 at b/8 of each base colour, then the base colours at 224 to 255.
PaletteRgb gamePalette(const std::array<std::uint8_t, kBaseColourCount * 3>& baseRgb);

} // namespace failsafe::mkdata
