#include "mkdata/asset_sources.h"

#include <cstdio>
#include <sstream>

namespace failsafe::mkdata {

namespace {

constexpr std::int32_t kPaletteEntries = 256;

struct Token {
    std::string text;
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

bool parseDecimal(const std::string& text, std::int32_t& value) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::stoi(text);
    return true;
}

} // namespace

bool readPalette(const std::filesystem::path& palettePath,
                 std::array<std::uint8_t, kBaseColourCount * 3>& baseRgb) {
    std::vector<std::string> lines;
    if (!readTextLines(palettePath, lines)) {
        return false;
    }
    const std::vector<Token> tokens = splitTokens(lines);
    constexpr std::size_t kExpected = 3 + kPaletteEntries * 3;
    if (tokens.size() != kExpected) {
        std::fprintf(stderr,
                     "%s: %zu items, expected a header word, two numbers and %d lines of red green blue\n",
                     palettePath.string().c_str(), tokens.size(), kPaletteEntries);
        return false;
    }
    for (std::size_t t = 1; t < tokens.size(); ++t) {
        std::int32_t value = 0;
        const bool colour = t >= 3;
        if (!parseDecimal(tokens[t].text, value) || (colour && value > 255)) {
            std::fprintf(stderr, "%s:%zu: \"%s\" is not %s\n", palettePath.string().c_str(),
                         tokens[t].line + 1, tokens[t].text.c_str(),
                         colour ? "a colour value from 0 to 255" : "a number");
            return false;
        }
        const std::size_t baseStart = 3 + (kPaletteEntries - kBaseColourCount) * 3;
        if (t >= baseStart) {
            baseRgb[t - baseStart] = static_cast<std::uint8_t>(value);
        }
    }
    return true;
}

std::array<std::uint8_t, 256 * 3> gamePalette(const std::array<std::uint8_t, kBaseColourCount * 3>& baseRgb) {
    std::array<std::uint8_t, 256 * 3> palette{};
    for (std::int32_t i = 0; i < 256; ++i) {
        const std::int32_t band = i / kBaseColourCount;
        const std::int32_t base = i % kBaseColourCount;
        for (std::int32_t component = 0; component < 3; ++component) {
            const std::int32_t full = baseRgb[static_cast<std::size_t>(base * 3 + component)];
            // The last band is the base colour itself; there is no band at 7/8.
            palette[static_cast<std::size_t>(i * 3 + component)] =
                static_cast<std::uint8_t>(band == 7 ? full : full * band / 8);
        }
    }
    return palette;
}

} // namespace failsafe::mkdata
