/*
 * Makes what the tests run on: level codes drawn as small pictures, loaded worlds, temporary
 * folders, and a complete data folder of invented files. mapCodes() turns a picture into the codes
 * that makeWorld() hands to World::buildLevel(). writeDataFolder() sends each file through
 * writeFile() or writeTextFile(), which create the folders on the way. The FileCase makers at the
 * end touch the disk only when a test calls make.
 */
#include "support/fixtures.h"

#include "pda/font_layout.h"
#include "world/map_codes.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace failsafe::test {

namespace {

std::uint8_t codeFor(char symbol) {
    switch (symbol) {
    case '#':
        return Wall1Code;
    case '%':
        return Wall2Code;
    case '.':
        return FloorCode;
    case 'M':
        return MonsterCode;
    case '-':
        return DoorAlongXCode;
    case '|':
        return DoorAlongYCode;
    case '=':
        return LockedDoorAlongXCode;
    case '!':
        return LockedDoorAlongYCode;
    case 'E':
        return EmergencyPowerCode;
    case 'X':
        return SelfDestructCode;
    // A space and any symbol not listed come out as void, so a mistyped picture gives a hole and
    // no error.
    default:
        return VoidCode;
    }
}

} // namespace

std::vector<std::uint8_t> mapCodes(std::initializer_list<const char*> rows, std::int32_t x0,
                                   std::int32_t y0) {
    std::vector<std::uint8_t> codes(kCellCount, 0);
    std::int32_t y = y0;
    for (const char* row : rows) {
        for (std::int32_t i = 0; row[i] != '\0'; ++i) {
            const std::int32_t x = x0 + i;
            // Checked per axis before cellIndex(), so that a picture hanging over the grid's edge
            // is clipped instead of landing in some other square or outside the vector.
            if (x >= 0 && x < kGridSize && y >= 0 && y < kGridSize) {
                codes[cellIndex(x, y)] = codeFor(row[i]);
            }
        }
        ++y;
    }
    return codes;
}

std::unique_ptr<World> makeWorld(std::initializer_list<const char*> rows, std::int32_t x0, std::int32_t y0) {
    auto world = std::make_unique<World>();
    const std::vector<std::uint8_t> codes = mapCodes(rows, x0, y0);
    world->buildLevel(codes.data(), codes.size(), "test level");
    return world;
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::ostringstream name;
    name << "failsafe-test-" << ::getpid() << "-" << counter++;
    root = std::filesystem::temp_directory_path() / name.str();
    // Process ids are used again, so a run that ended without its destructors may have left a
    // folder of this name.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
}

TempDir::~TempDir() {
    // The error_code overload does not report a failed removal by throwing; an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeTextFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path);
    out << text;
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> defaultTestLevel() {
    std::vector<std::uint8_t> codes(kCellCount, 0);
    for (std::int32_t y = 40; y <= 60; ++y) {
        for (std::int32_t x = 40; x <= 60; ++x) {
            const bool edge = x == 40 || x == 60 || y == 40 || y == 60;
            // The walls stand on 40 and 60, so the floor runs from 41 to 59. Corners count as side
            // walls and get Wall1Code.
            codes[cellIndex(x, y)] = edge ? (x == 40 || x == 60 ? Wall1Code : Wall2Code) : FloorCode;
        }
    }
    codes[cellIndex(50, 44)] = MonsterCode; // six squares ahead of the start
    codes[cellIndex(52, 40)] = EmergencyPowerCode;
    return codes;
}

void writeDataFolder(const std::string& folder, const std::vector<std::uint8_t>& level) {
    writeFile(folder + "/map2.raw", level.empty() ? defaultTestLevel() : level);

    std::ostringstream palette;
    palette << "JASC-PAL\n4\n256\n";
    // These 224 black entries and the 32 below make up the 256 announced; the textures take their
    // opaque colours from those last 32.
    for (std::int32_t i = 0; i < 224; ++i) {
        palette << "0 0 0\n";
    }
    for (std::int32_t j = 0; j < 32; ++j) {
        palette << (j * 8) % 256 << ' ' << (255 - j * 7) % 256 << ' ' << (j * 37) % 256 << '\n';
    }
    writeTextFile(folder + "/palette.pal", palette.str());

    // Every glyph a box inked one texel in from its cell's edge, the blank left empty.
    std::vector<std::uint8_t> font(kFontBytes, 0);
    for (std::int32_t y = 0; y < kFontHeight; ++y) {
        for (std::int32_t x = 0; x < kFontWidth; ++x) {
            const std::int32_t cx = x % kGlyphSize;
            const std::int32_t cy = y % kGlyphSize;
            const bool space = y < kGlyphSize && x < kGlyphSize;
            // The last four terms keep the box's sides from running on to the cell's edge: cx = 1
            // with cy = 0 would otherwise be inked.
            if (!space && (cx == 1 || cx == 6 || cy == 1 || cy == 6) && cx != 0 && cx != 7 && cy != 0 &&
                cy != 7) {
                font[y * kFontWidth + x] = kFontInk;
            }
        }
    }
    writeFile(folder + "/font.raw", font);

    std::int32_t colour = 0;
    for (const TextureFile& file : kTextureFiles) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(file.size) * file.size, 0);
        for (std::int32_t v = 0; v < file.size; ++v) {
            for (std::int32_t u = 0; u < file.size; ++u) {
                // A sprite of size 64 is opaque for u from 16 to 47 and v from 16 to its last row;
                // the rest is entry 0.
                const bool inside =
                    !file.sprite || (u >= file.size / 4 && u < file.size * 3 / 4 && v >= file.size / 4);
                const bool checker = ((u / 8) + (v / 8)) % 2 == 0;
                // Stays within 224 to 255: the second file has colour 2 and uses 226 and 227, and
                // a seventeenth would start again at 224.
                pixels[v * file.size + u] =
                    inside ? static_cast<std::uint8_t>(224 + (colour + (checker ? 0 : 1)) % 32) : 0;
            }
        }
        writeFile(folder + "/" + texturePath(file), pixels);
        colour += 2;
    }
}

std::vector<FileCase> noRegularFiles() {
    return {
        {"a directory",
         [](const std::string& path) {
             std::filesystem::remove_all(path);
             std::filesystem::create_directories(path);
         },
         ": Is a directory"},
        {"a FIFO",
         [](const std::string& path) {
             std::filesystem::remove_all(path);
             // Should this fail, the reader's message names a missing file instead.
             mkfifo(path.c_str(), 0600);
         },
         ": not a regular file"},
        {"a device without end",
         [](const std::string& path) {
             std::filesystem::remove_all(path);
             std::filesystem::create_symlink("/dev/zero", path);
         },
         ": not a regular file"},
    };
}

FileCase fileLongerThan(std::uintmax_t bound, const std::string& message) {
    return {"one byte over the bound",
            [bound](const std::string& path) {
                std::filesystem::remove_all(path);
                writeFile(path, {});
                // Lengthening an empty file means no data has to be written here, even for a large
                // bound; with bound 100 the file has 101 bytes, the smallest size over it.
                std::filesystem::resize_file(path, bound + 1);
            },
            message};
}

} // namespace failsafe::test
