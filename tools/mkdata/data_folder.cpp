#include "mkdata/asset_sources.h"
#include "mkdata/mkdata.h"
#include "mkdata/painters.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace failsafe::mkdata {

namespace {

bool writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.string().c_str(), std::strerror(errno));
        return false;
    }
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    const bool closed = std::fclose(file) == 0;
    if (written != bytes.size() || !closed) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.string().c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

bool makeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.string().c_str(), error.message().c_str());
        return false;
    }
    return true;
}

std::vector<PaintedTexture> paintTextures() {
    const Image creature = paintCreature();
    std::vector<PaintedTexture> textures;
    textures.push_back({"wall1", paintConcreteWall(), false});
    textures.push_back({"wall2", paintMetalWall(), false});
    textures.push_back({"floor2", paintFloorTiles(), false});
    textures.push_back({"floor1", paintCeilingPanels(), false});
    textures.push_back({"monster2", creature, true});
    textures.push_back({"shot1", paintBolt(), true});
    textures.push_back({"door1", paintDoor(DoorMarking::Plain), false});
    textures.push_back({"door2", paintDoor(DoorMarking::Locked), false});
    textures.push_back({"door3", paintDoor(DoorMarking::Unlocked), false});
    textures.push_back({"switch1", paintSwitch(false), false});
    textures.push_back({"switch2", paintSwitch(true), false});
    textures.push_back({"monster2hit", paintCreatureHit(creature), true});
    textures.push_back({"monster2dead", paintCorpse(), true});
    textures.push_back({"gun1", paintGun(false), true});
    textures.push_back({"gun2", paintGun(true), true});
    return textures;
}

bool generateDataFolder(const std::filesystem::path& assets, const std::filesystem::path& out) {
    std::vector<std::uint8_t> level;
    if (!convertLevel(assets / "level.txt", assets / "level-legend.txt", level)) {
        return false;
    }
    std::vector<std::uint8_t> font;
    if (!convertFont(assets / "font.txt", font)) {
        return false;
    }
    std::array<std::uint8_t, kBaseColourCount * 3> baseRgb{};
    std::vector<std::uint8_t> paletteBytes;
    if (!readPalette(assets / "palette.pal", baseRgb) ||
        !readSourceFile(assets / "palette.pal", paletteBytes)) {
        return false;
    }
    if (!makeFolder(out / "textures") || !makeFolder(out / "sounds")) {
        return false;
    }
    if (!writeBytes(out / "map2.raw", level) || !writeBytes(out / "font.raw", font) ||
        !writeBytes(out / "palette.pal", paletteBytes)) {
        return false;
    }
    for (const PaintedTexture& texture : paintTextures()) {
        if (!writeBytes(out / "textures" / (std::string(texture.name) + ".raw"), texture.image.pixels())) {
            return false;
        }
    }
    for (const SynthesisedSound& sound : synthesiseSounds()) {
        if (!writeBytes(out / "sounds" / (std::string(sound.name) + ".wav"), encodeWav(sound.samples))) {
            return false;
        }
    }
    return true;
}

} // namespace failsafe::mkdata
