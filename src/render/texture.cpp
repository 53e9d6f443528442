#include "render/texture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace failsafe {

bool Texture::load(const char* path, std::int32_t textureWidth, std::int32_t textureHeight) {
    width = textureWidth;
    height = textureHeight;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    pixels = std::make_unique<std::uint8_t[]>(size);
    runs = std::make_unique<std::uint8_t[]>(size);

    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot open %s: %s\n", path, std::strerror(errno));
        return false;
    }
    const std::size_t read = std::fread(pixels.get(), 1, size, file);
    std::fclose(file);
    if (read != size) {
        std::fprintf(stderr, "%s: %zu bytes, expected %zu for a %dx%d texture\n", path, read, size, width,
                     height);
        return false;
    }
    if (!buildRuns()) {
        std::fprintf(stderr, "%s: a column changes between transparent and opaque more than %d times\n", path,
                     height - 1);
        return false;
    }
    return true;
}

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
        list[count] = static_cast<std::uint8_t>(height);
    }
    return true;
}

} // namespace failsafe
