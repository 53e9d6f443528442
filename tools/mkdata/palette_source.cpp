/*
 * Reads the palette file into the base colours and expands these into the full game palette. The
 * file is handled as a flat run of blank-separated items, each remembering its line for error
 * messages.
 */
#include "mkdata/asset_sources.h"
#include "options/text.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace failsafe::mkdata {

namespace {

constexpr std::int32_t kPaletteEntries = 256;

struct Token {
    std::string text;
    // Counted from 0; the error message adds 1.
    std::size_t line = 0;
};

std::vector<Token> splitTokens(const std::vector<std::string>& lines) {
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream words(lines[i]);
        std::string word;
        while (words >> word) {
            tokens.push_back(Token{word, i});
        }
    }
    return tokens;
}

} // namespace

bool readPalette(const std::filesystem::path& palettePath,
                 std::array<std::uint8_t, kBaseColourCount * 3>& baseRgb) {
    std::vector<std::string> lines;
    if (!readTextLines(palettePath, lines)) {
        return false;
    }
    const std::vector<Token> tokens = splitTokens(lines);
    // 3 header items and 256 * 3 colour values make 771. Only the total is checked, not how the
    // items are spread over lines.
    constexpr std::size_t kExpected = 3 + kPaletteEntries * 3;
    if (tokens.size() != kExpected) {
        std::fprintf(stderr,
                     "%s: %zu items, expected a header word, two numbers and %d lines of red green blue\n",
                     palettePath.string().c_str(), tokens.size(), kPaletteEntries);
        return false;
    }
    // Starts at 1 because item 0 is the header word, whose text is not checked.
    for (std::size_t t = 1; t < tokens.size(); ++t) {
        std::int32_t value = 0;
        const bool colour = t >= 3;
        // The header's numbers are the palette file's own (its version and colour
        // count), at most six digits.
        if (!readWholeNumber(tokens[t].text, 0, colour ? 255 : 999'999, value)) {
            std::fprintf(stderr, "%s:%zu: \"%s\" is not %s\n", palettePath.string().c_str(),
                         tokens[t].line + 1, tokens[t].text.c_str(),
                         colour ? "a colour value from 0 to 255" : "a number");
            return false;
        }
        // With 32 base colours this is 3 + 224 * 3 = 675, so items 675 to 770 fill bytes 0 to 95.
        // Earlier colours are checked for range but not kept.
        const std::size_t baseStart = 3 + (kPaletteEntries - kBaseColourCount) * 3;
        if (t >= baseStart) {
            baseRgb[t - baseStart] = static_cast<std::uint8_t>(value);
        }
    }
    return true;
}

PaletteRgb gamePalette(const std::array<std::uint8_t, kBaseColourCount * 3>& baseRgb) {
    PaletteRgb palette{};
    // The base colours must be in place first, because fillDarkerBands gets nothing but the
    // palette to derive the darker bands from.
    std::copy(baseRgb.begin(), baseRgb.end(), palette.begin() + kFirstBaseColour * 3);
    fillDarkerBands(palette);
    return palette;
}

} // namespace failsafe::mkdata
