/*
 * Reads a texture's raw bytes, one per texel and row by row, then derives two column-ordered
 * tables from them for drawing sprites down the screen. One is a transposed copy of the texels,
 * the other lists where each column switches between transparent and opaque. Byte 0 counts as
 * transparent.
 */
#include "render/texture.h"

#include "platform/data_folder.h"
#include "platform/failure_report.h"

#include <string>

namespace failsafe {

bool Texture::load(const DataFolder& data, const char* name, std::int32_t textureWidth,
                   std::int32_t textureHeight) {
    width = textureWidth;
    height = textureHeight;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    pixels = std::make_unique<std::uint8_t[]>(size);
    runs = std::make_unique<std::uint8_t[]>(size);

    // A failed read returns before columns is rebuilt, though the size, pixels and runs are
    // already replaced.
    if (!data.readExactly(name, pixels.get(), size)) {
        return false;
    }
    buildColumns();
    if (!buildRuns()) {
        reportFailure(data.path(name) + ": a column changes between transparent and opaque more than " +
                      std::to_string(height - 1) + " times");
        return false;
    }
    return true;
}

// Each column starts out as transparent, so even entries begin opaque runs and odd ones end them:
// with height 8 and rows 2 to 4 opaque, the list is 2, 5, 8.
bool Texture::buildRuns() {
    for (std::int32_t u = 0; u < width; ++u) {
        std::uint8_t* list = runs.get() + static_cast<std::size_t>(u) * height;
        std::int32_t count = 0;
        bool opaque = false;
        for (std::int32_t v = 0; v < height; ++v) {
            const bool texelOpaque = pixels[static_cast<std::size_t>(v) * width + u] != 0;
            if (texelOpaque == opaque) {
                continue;
            }
            // The terminator needs a place too.
            if (count + 1 >= height) {
                return false;
            }
            list[count++] = static_cast<std::uint8_t>(v);
            opaque = texelOpaque;
        }
        // Entries are bytes, so the height must not exceed 255.
        list[count] = static_cast<std::uint8_t>(height);
    }
    return true;
}

void Texture::buildColumns() {
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    columns = std::make_unique<std::uint8_t[]>(size);
    for (std::int32_t u = 0; u < width; ++u) {
        for (std::int32_t v = 0; v < height; ++v) {
            columns[static_cast<std::size_t>(u) * height + v] =
                pixels[static_cast<std::size_t>(v) * width + u];
        }
    }
}

} // namespace failsafe
