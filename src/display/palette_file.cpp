#include "display/display.h"
#include "display/palette_bands.h"
#include "platform/data_folder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace failsafe {

namespace {

// A palette file is a few kilobytes; reading stops well past any real one.
constexpr std::size_t kMaxPaletteFileSize = 1 << 20;

// Reads the palette file's items the way formatted input does: whitespace separates
// them, integers are decimal, octal after a leading 0 or hexadecimal after 0x, and the
// first item that is not a number stops every later read, which then keeps the value
// it had. Overlong numbers saturate instead of overflowing.
class PaletteReader {
public:
    explicit PaletteReader(std::string fileText) : text(std::move(fileText)) {}

    // A word of at most maxLength characters; the rest of a longer one stays unread.
    void skipWord(std::size_t maxLength) {
        skipSpace();
        std::size_t length = 0;
        while (at < text.size() && length < maxLength &&
               !std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
            ++length;
        }
    }

    void readInteger(int& value) {
        if (stuck) {
            return;
        }
        skipSpace();
        if (at >= text.size()) {
            stuck = true;
            return;
        }
        const char* start = text.c_str() + at;
        char* end = nullptr;
        errno = 0;
        const long parsed = std::strtol(start, &end, 0);
        if (end == start) {
            stuck = true;
            return;
        }
        at += static_cast<std::size_t>(end - start);
        value = static_cast<int>(parsed & 0xFFFF'FFFFL);
    }

private:
    void skipSpace() {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
    }

    std::string text;
    std::size_t at = 0;
    bool stuck = false;
};

// The palette's colours without repeats, each at its first entry. Among equally
// near entries the lowest wins, and a repeat is never nearer than its first entry,
// so searching these alone finds the same entry as searching all 256.
struct DistinctColours {
    explicit DistinctColours(const std::uint8_t* rgb) {
        for (std::int32_t j = 0; j < kPaletteSize; ++j) {
            const std::int32_t r = rgb[j * 3];
            const std::int32_t g = rgb[j * 3 + 1];
            const std::int32_t b = rgb[j * 3 + 2];
            bool repeat = false;
            for (std::int32_t k = 0; k < count && !repeat; ++k) {
                repeat = red[k] == r && green[k] == g && blue[k] == b;
            }
            if (!repeat) {
                red[count] = r;
                green[count] = g;
                blue[count] = b;
                entry[count] = static_cast<std::uint8_t>(j);
                ++count;
            }
        }
    }

    std::array<std::int32_t, kPaletteSize> red{};
    std::array<std::int32_t, kPaletteSize> green{};
    std::array<std::int32_t, kPaletteSize> blue{};
    std::array<std::uint8_t, kPaletteSize> entry{};
    std::int32_t count = 0;
};

// The nearest palette entry to a colour by squared distance, lowest entry first
// among equals, searched once per distinct colour: the shade table's 16,384 targets
// hold only a few thousand different colours.
class NearestColours {
public:
    explicit NearestColours(const DistinctColours& colours) : palette(colours), found(kSlots, kEmpty) {}

    std::uint8_t find(std::int32_t r, std::int32_t g, std::int32_t b) {
        const auto key = static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
        std::uint32_t slot = (key * 2654435761u) >> (32 - kSlotBits);
        // Keys are at most 24 bits and a slot holds key and entry, so 0xFFFFFFFF, a
        // white target that no level reaches, can mark an empty slot.
        while (found[slot] != kEmpty) {
            if (found[slot] >> 8 == key) {
                return static_cast<std::uint8_t>(found[slot] & 0xFF);
            }
            slot = (slot + 1) & (kSlots - 1);
        }
        const std::uint8_t entry = search(r, g, b);
        found[slot] = (key << 8) | entry;
        return entry;
    }

private:
    static constexpr std::int32_t kSlotBits = 15; // twice the table's 16,384 targets
    static constexpr std::uint32_t kSlots = 1u << kSlotBits;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

    // Distances first, in a loop the compiler runs several entries at a time, then
    // the first entry at the smallest.
    std::uint8_t search(std::int32_t r, std::int32_t g, std::int32_t b) {
        const std::int32_t count = palette.count;
        std::int32_t best = 1000000;
        for (std::int32_t k = 0; k < count; ++k) {
            const std::int32_t dr = r - palette.red[k];
            const std::int32_t dg = g - palette.green[k];
            const std::int32_t db = b - palette.blue[k];
            distances[k] = dr * dr + dg * dg + db * db;
            best = std::min(best, distances[k]);
        }
        std::int32_t k = 0;
        while (k < count && distances[k] != best) {
            ++k;
        }
        return k < count ? palette.entry[k] : 0;
    }

    const DistinctColours& palette;
    std::vector<std::uint32_t> found;
    std::array<std::int32_t, kPaletteSize> distances{};
};

} // namespace

bool Display::loadPalette(const DataFolder& data, const char* name) {
    std::vector<std::uint8_t> bytes;
    if (!data.readWhole(name, bytes, kMaxPaletteFileSize)) {
        return false;
    }
    PaletteReader reader(std::string(bytes.begin(), bytes.end()));
    reader.skipWord(99);
    int ignored = 0;
    reader.readInteger(ignored);
    reader.readInteger(ignored);
    // The three values of a group start at 0 and keep the last value read there.
    int red = 0;
    int green = 0;
    int blue = 0;
    // Only the last 32 colours are the game's; the groups before them are read past.
    for (std::int32_t group = 0; group < kFirstBaseColour; ++group) {
        reader.readInteger(red);
        reader.readInteger(green);
        reader.readInteger(blue);
    }
    for (std::int32_t j = 0; j < kBaseColourCount; ++j) {
        reader.readInteger(red);
        reader.readInteger(green);
        reader.readInteger(blue);
        std::uint8_t* entry = &paletteRgb[(kFirstBaseColour + j) * 3];
        entry[0] = static_cast<std::uint8_t>(red & 0xFF);
        entry[1] = static_cast<std::uint8_t>(green & 0xFF);
        entry[2] = static_cast<std::uint8_t>(blue & 0xFF);
    }

    fillDarkerBands(paletteRgb);
    return true;
}

void Display::setGamePalette(Platform& screen) const {
    std::array<PaletteEntry, kPaletteSize> entries{};
    for (std::int32_t i = 0; i < kPaletteSize; ++i) {
        entries[i] = PaletteEntry{paletteRgb[i * 3], paletteRgb[i * 3 + 1], paletteRgb[i * 3 + 2], 0};
    }
    screen.setPalette(entries.data());
}

void Display::buildShadeTable() {
    const DistinctColours palette(paletteRgb.data());
    NearestColours nearest(palette);
    for (std::int32_t c = 0; c < kPaletteSize; ++c) {
        const std::int32_t red = paletteRgb[c * 3];
        const std::int32_t green = paletteRgb[c * 3 + 1];
        const std::int32_t blue = paletteRgb[c * 3 + 2];
        for (std::int32_t level = 0; level < 64; ++level) {
            shadeTable.set(c, level, nearest.find(red * level / 64, green * level / 64, blue * level / 64));
        }
    }
}

} // namespace failsafe
