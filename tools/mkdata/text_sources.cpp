/*
 * Turns text sources into byte arrays: a level grid whose characters are looked up in a legend,
 * and a font drawn in '#' and '.'. Both converters get their lines from readTextLines, which
 * strips line endings so that the exact length checks work, and which in turn reads through the
 * size limit of readSourceFile. Mistakes in the content go to stderr, with the line number where
 * one applies, and end the conversion with false. The output may be partly filled by then, so
 * callers must look at the result before using it.
 */
#include "mkdata/asset_sources.h"
#include "options/text.h"
#include "platform/data_folder.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace failsafe::mkdata {

namespace {

void reportAt(const std::filesystem::path& file, std::size_t lineIndex, const std::string& what) {
    std::fprintf(stderr, "%s:%zu: %s\n", file.string().c_str(), lineIndex + 1, what.c_str());
}

void reportFile(const std::filesystem::path& file, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", file.string().c_str(), what.c_str());
}

bool isBlankLine(const std::string& line) {
    return trimmed(line).empty();
}

// Between glyphs, "# " starts a note; glyph rows are read by position, so a row of ink
// is never taken for one.
bool isNote(const std::string& line) {
    // The space is required: a line holding just "#" is not a note, and convertFont would refuse
    // it where it expects a label.
    return line.rfind("# ", 0) == 0;
}

// A legend entry reads  'C' = CODE  followed by any description.
bool parseLegendEntry(const std::string& line, char& symbol, std::int32_t& code, bool& malformed) {
    // A false result has two meanings, told apart by this flag: left false, the line is ordinary
    // text to skip; set true, it began like an entry but its code can't be read.
    malformed = false;
    if (line.size() < 3 || line[0] != '\'' || line[2] != '\'') {
        return false;
    }
    symbol = line[1];
    std::size_t at = line.find_first_not_of(' ', 3);
    if (at == std::string::npos || line[at] != '=') {
        malformed = true;
        return false;
    }
    at = line.find_first_not_of(' ', at + 1);
    if (at == std::string::npos || line[at] < '0' || line[at] > '9') {
        malformed = true;
        return false;
    }
    code = 0;
    // Stopping once the code passes 255 keeps a long run of digits from overflowing: "99999" ends
    // the loop at 999 and is then refused as too large.
    while (at < line.size() && line[at] >= '0' && line[at] <= '9' && code <= 255) {
        code = code * 10 + (line[at] - '0');
        ++at;
    }
    if (code > 255 || (at < line.size() && line[at] != ' ')) {
        malformed = true;
        return false;
    }
    return true;
}

// A glyph's label reads  glyph CODE  followed by any name.
bool parseGlyphLabel(const std::string& line, std::int32_t& code) {
    constexpr const char* kPrefix = "glyph ";
    if (line.rfind(kPrefix, 0) != 0) {
        return false;
    }
    std::size_t at = std::strlen(kPrefix);
    if (at >= line.size() || line[at] < '0' || line[at] > '9') {
        return false;
    }
    code = 0;
    // Stops at the fourth digit at the latest for a number without leading zeros. "glyph 12345"
    // leaves 1234 with the '5' unread, so the test below fails; "glyph 1234" passes here and is
    // refused by convertFont, which compares the code.
    while (at < line.size() && line[at] >= '0' && line[at] <= '9' && code < 1000) {
        code = code * 10 + (line[at] - '0');
        ++at;
    }
    return at == line.size() || line[at] == ' ';
}

} // namespace

bool readSourceFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
    // One byte past the bound tells a source that is too long from one that just fits.
    if (!readFileStart(path.string(), bytes, kMaxSourceBytes + 1)) {
        return false;
    }
    if (bytes.size() > kMaxSourceBytes) {
        std::fprintf(stderr, "%s: longer than %zu MB, the most a source may be\n", path.string().c_str(),
                     kMaxSourceBytes >> 20);
        // Drops the cut-off content, so a caller never sees part of a source as if it were whole.
        bytes.clear();
        return false;
    }
    return true;
}

bool readTextLines(const std::filesystem::path& path, std::vector<std::string>& lines) {
    std::vector<std::uint8_t> bytes;
    if (!readSourceFile(path, bytes)) {
        return false;
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    lines.clear();
    std::string line;
    // A newline at the end of the last line adds no empty line, so the line count is the same with
    // or without it.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return true;
}

bool readLegend(const std::filesystem::path& legendPath, std::array<std::int32_t, 256>& codeOfCharacter) {
    std::vector<std::string> lines;
    if (!readTextLines(legendPath, lines)) {
        return false;
    }
    // -1 marks a character without an entry, since 0 is a valid code.
    codeOfCharacter.fill(-1);
    std::int32_t entries = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        char symbol = 0;
        std::int32_t code = 0;
        bool malformed = false;
        if (!parseLegendEntry(lines[i], symbol, code, malformed)) {
            if (malformed) {
                reportAt(legendPath, i, "a legend entry reads 'C' = CODE with CODE from 0 to 255");
                return false;
            }
            continue;
        }
        // char may be signed; without the cast, a byte above 127 could give a negative index.
        std::int32_t& slot = codeOfCharacter[static_cast<unsigned char>(symbol)];
        // A repeated character is refused even with the same code, while different characters may
        // share one code.
        if (slot >= 0) {
            reportAt(legendPath, i, std::string("character '") + symbol + "' is already in the legend");
            return false;
        }
        slot = code;
        ++entries;
    }
    if (entries == 0) {
        reportFile(legendPath, "no legend entries of the form 'C' = CODE");
        return false;
    }
    return true;
}

bool convertLevel(const std::filesystem::path& levelPath, const std::filesystem::path& legendPath,
                  std::vector<std::uint8_t>& codes) {
    std::array<std::int32_t, 256> codeOfCharacter{};
    if (!readLegend(legendPath, codeOfCharacter)) {
        return false;
    }
    std::vector<std::string> lines;
    if (!readTextLines(levelPath, lines)) {
        return false;
    }
    codes.assign(static_cast<std::size_t>(kLevelSize * kLevelSize), 0);
    // The bound on y keeps surplus lines from writing past codes. The line count is checked only
    // after the loop, so a bad line is reported by its number first.
    for (std::size_t y = 0; y < lines.size() && y < static_cast<std::size_t>(kLevelSize); ++y) {
        const std::string& line = lines[y];
        if (line.size() != static_cast<std::size_t>(kLevelSize)) {
            reportAt(levelPath, y,
                     "line is " + std::to_string(line.size()) + " characters long, expected " +
                         std::to_string(kLevelSize));
            return false;
        }
        for (std::size_t x = 0; x < line.size(); ++x) {
            const std::int32_t code = codeOfCharacter[static_cast<unsigned char>(line[x])];
            if (code < 0) {
                // The column in this message counts from 0, the line from 1.
                reportAt(levelPath, y,
                         std::string("unknown character '") + line[x] + "' in column " + std::to_string(x) +
                             " (not in " + legendPath.string() + ")");
                return false;
            }
            // The cast loses nothing, as the legend accepts only codes from 0 to 255.
            codes[y * kLevelSize + x] = static_cast<std::uint8_t>(code);
        }
    }
    if (lines.size() != static_cast<std::size_t>(kLevelSize)) {
        reportFile(levelPath,
                   std::to_string(lines.size()) + " lines, expected " + std::to_string(kLevelSize));
        return false;
    }
    return true;
}

bool convertFont(const std::filesystem::path& fontPath, std::vector<std::uint8_t>& image) {
    std::vector<std::string> lines;
    if (!readTextLines(fontPath, lines)) {
        return false;
    }
    // Everything starts as background 0, so only ink has to be written below.
    image.assign(static_cast<std::size_t>(kFontWidth * kFontHeight), 0);
    std::int32_t glyph = 0;
    std::size_t i = 0;
    while (i < lines.size()) {
        if (isBlankLine(lines[i]) || isNote(lines[i])) {
            ++i;
            continue;
        }
        const std::int32_t expected = kFirstGlyphCode + glyph;
        std::int32_t code = 0;
        // Glyphs must come in code order without gaps, because the position in the image follows
        // from the running index and not from the label.
        if (glyph >= kGlyphCount || !parseGlyphLabel(lines[i], code) || code != expected) {
            reportAt(fontPath, i,
                     glyph >= kGlyphCount
                         ? "text after the last glyph (127)"
                         : "expected the label line \"glyph " + std::to_string(expected) + "\"");
            return false;
        }
        for (std::int32_t row = 0; row < 8; ++row) {
            const std::size_t lineIndex = i + 1 + static_cast<std::size_t>(row);
            // The end of the file is tested first, so a glyph cut short is reported instead of
            // read past the last line. Blank lines and notes aren't skipped between rows.
            if (lineIndex >= lines.size() || lines[lineIndex].size() != 8 ||
                lines[lineIndex].find_first_not_of("#.") != std::string::npos) {
                reportAt(fontPath, lineIndex,
                         "glyph " + std::to_string(code) + " row " + std::to_string(row) +
                             ": expected 8 characters of '#' (ink) and '.' (background)");
                return false;
            }
            for (std::int32_t x = 0; x < kGlyphSize; ++x) {
                if (lines[lineIndex][static_cast<std::size_t>(x)] == '#') {
                    image[static_cast<std::size_t>(glyphRowStart(glyph, row) + x)] = kFontInk;
                }
            }
        }
        // One label line plus eight rows.
        i += 9;
        ++glyph;
    }
    if (glyph != kGlyphCount) {
        reportFile(fontPath, "holds " + std::to_string(glyph) + " glyphs, expected " +
                                 std::to_string(kGlyphCount) + " (codes 32 to 127)");
        return false;
    }
    return true;
}

} // namespace failsafe::mkdata
