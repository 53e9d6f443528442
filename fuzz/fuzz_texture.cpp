// Players' own textures: any file must load or be refused cleanly, and a loaded
// texture's runs must describe its columns exactly, since the sprite drawer trusts
// them to step over transparent texels.
#include "render/texture.h"
#include "support/fuzz_file.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace failsafe {
namespace {

using fuzz::check;

// State changes down column u, counted from the transparent state above row 0.
std::int32_t countChanges(const Texture& texture, std::int32_t u) {
    std::int32_t changes = 0;
    bool opaque = false;
    for (std::int32_t v = 0; v < texture.height; ++v) {
        const bool texelOpaque = texture.pixels[static_cast<std::size_t>(v) * texture.width + u] != 0;
        changes += texelOpaque != opaque ? 1 : 0;
        opaque = texelOpaque;
    }
    return changes;
}

void checkColumnRuns(const Texture& texture, std::int32_t u) {
    const std::uint8_t* list = texture.runs.get() + static_cast<std::size_t>(u) * texture.height;
    std::int32_t entry = 0;
    bool opaque = false;
    for (std::int32_t v = 0; v < texture.height; ++v) {
        const bool texelOpaque = texture.pixels[static_cast<std::size_t>(v) * texture.width + u] != 0;
        if (texelOpaque == opaque) {
            continue;
        }
        check(entry < texture.height - 1, "room left for the terminator");
        check(list[entry] == v, "runs entry is the row where the column changes");
        ++entry;
        opaque = texelOpaque;
    }
    check(list[entry] == texture.height, "runs list ends with the height");
}

bool loadAndCheck(Texture& texture, const fuzz::ScratchFile& file, std::size_t fileSize, std::int32_t side) {
    const bool loaded = texture.load(file.folder(), file.name(), side, side);
    check(texture.width == side && texture.height == side, "size kept");
    const std::size_t needed = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    if (fileSize < needed) {
        check(!loaded, "a short file is refused");
        return false;
    }
    bool fits = true;
    for (std::int32_t u = 0; u < side; ++u) {
        fits = fits && countChanges(texture, u) < side;
    }
    check(loaded == fits, "refused exactly when a column's runs cannot fit");
    if (!loaded) {
        return false;
    }
    for (std::int32_t u = 0; u < side; ++u) {
        checkColumnRuns(texture, u);
    }
    return true;
}

} // namespace
} // namespace failsafe

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace failsafe;
    static const fuzz::ScratchFile textureFile(".raw");
    textureFile.write(data, size);

    // Both sizes the game reads, and a reload of one record at another size, as a
    // texture table being loaded again would do.
    constexpr std::array<std::int32_t, 3> kSides{64, 16, 64};
    Texture texture;
    for (const std::int32_t side : kSides) {
        loadAndCheck(texture, textureFile, size, side);
    }
    return 0;
}
