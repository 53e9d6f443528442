#pragma once

#include "platform/data_folder.h"
#include "world/world.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace failsafe::test {

// Map codes from a small picture, one character a square, its top-left at (x0, y0);
// every other square is void:
//   '#' wall1  '%' wall2  '.' floor  'M' floor with monster  ' ' void
//   '-' door, slab along x (200)   '|' door, slab along y (201)
//   '=' locked door along x (202)  '!' locked door along y (203)
//   'E' emergency power switch     'X' self-destruct switch
std::vector<std::uint8_t> mapCodes(std::initializer_list<const char*> rows, std::int32_t x0 = 0,
                                   std::int32_t y0 = 0);

// A loaded World built from such a picture.
std::unique_ptr<World> makeWorld(std::initializer_list<const char*> rows, std::int32_t x0 = 0,
                                 std::int32_t y0 = 0);

// A fresh empty folder under the system's temporary folder, removed with its contents
// when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return root; }
    std::string file(const std::string& name) const { return (root / name).string(); }
    // The folder itself, or a folder inside it, as the loaders read it.
    DataFolder data(const std::string& name = "") const {
        return DataFolder(name.empty() ? root.string() : file(name));
    }

private:
    std::filesystem::path root;
};

// One thing put where a file is expected, and what its reader says after the path.
struct FileCase {
    std::string what;
    std::function<void(const std::string& path)> make; // in place of whatever is at path
    std::string message;
};

// What may stand where a file is expected and is none to read: a directory (which
// opens like an empty file), a FIFO (whose open waits for a writer), a device
// without end.
std::vector<FileCase> noRegularFiles();
// A file one byte longer than bound, of zeros that take no room on the disk.
FileCase fileLongerThan(std::uintmax_t bound, const std::string& message);

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
void writeTextFile(const std::string& path, const std::string& text);
std::vector<std::uint8_t> readFile(const std::string& path);

// A complete, small data folder that the game can start from: the given level (by
// default a 20 x 20 room around the start square (50, 50)), a palette of 32 distinct
// base colours, a font whose glyphs are all ink-framed boxes, and textures with a
// checker pattern (sprites opaque in their middle, transparent at the edges).
void writeDataFolder(const std::string& folder, const std::vector<std::uint8_t>& level = {});

// The default level of writeDataFolder.
std::vector<std::uint8_t> defaultTestLevel();

} // namespace failsafe::test
