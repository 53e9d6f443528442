#include "png/png_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace failsafe {

namespace {

// The PNG in memory: libpng's own file writing would report any failure as "Write
// Error", where the player needs to hear "No space left on device".
bool encodePng(png_image& image, const std::uint8_t* rgb, std::int32_t width,
               std::vector<std::uint8_t>& png) {
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb, width * 3, nullptr) == 0) {
        return false;
    }
    png.resize(size);
    return png_image_write_to_memory(&image, png.data(), &size, 0, rgb, width * 3, nullptr) != 0;
}

} // namespace

bool writePngRgb(const std::string& path, const std::uint8_t* rgb, std::int32_t width, std::int32_t height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> png;
    if (!encodePng(image, rgb, width, png)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat info {};
    const bool regular = fstat(fileno(out), &info) == 0 && S_ISREG(info.st_mode);
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    const int writeError = errno;
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(),
                     std::strerror(written ? errno : writeError));
        // Half a picture is no screenshot; a device written to stays, of course.
        if (regular) {
            unlink(path.c_str());
        }
        return false;
    }
    return true;
}

} // namespace failsafe
