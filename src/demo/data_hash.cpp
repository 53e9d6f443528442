/*
 * Runs one 64-bit hash through the level, the textures, the palette and the font in a fixed order,
 * and prints it as hex; changing the order or the header format changes the result for the same
 * data.
 */
#include "demo/data_hash.h"

#include "display/display.h"
#include "pda/pda_screen.h"
#include "world/texture_list.h"
#include "world/world.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

namespace failsafe {

namespace {

// FNV-1a, 64 bits: the hash only has to tell one set of data from another.
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;
// Larger than any data file the game reads.
constexpr std::size_t kMaxHashedBytes = std::size_t{16} << 20;

void mix(std::uint64_t& hash, const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        // The exclusive or comes before the multiplication, which wraps modulo 2^64.
        hash = (hash ^ bytes[i]) * kFnvPrime;
    }
}

void mixFile(std::uint64_t& hash, const DataFolder& data, const std::string& name) {
    std::vector<std::uint8_t> bytes;
    std::string ignored;
    readFileStart(data.path(name.c_str()), bytes, kMaxHashedBytes, ignored);
    // The length marks where a file ends, so bytes moved from one file to the next change the
    // hash; "a" with 2 bytes gives "a:2:".
    const std::string header = name + ":" + std::to_string(bytes.size()) + ":";
    mix(hash, reinterpret_cast<const std::uint8_t*>(header.data()), header.size());
    mix(hash, bytes.data(), bytes.size());
}

} // namespace

std::string dataHashText(const DataFolder& data) {
    std::uint64_t hash = kFnvOffset;
    mixFile(hash, data, kLevelFileName);
    for (const TextureFile& texture : kTextureFiles) {
        mixFile(hash, data, texturePath(texture));
    }
    mixFile(hash, data, kPaletteFileName);
    mixFile(hash, data, kFontFileName);
    // Sixteen digits, padded with zeros, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

} // namespace failsafe
