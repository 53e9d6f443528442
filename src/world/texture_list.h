#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace failsafe {

// The textures, in the order of the texture table.
enum TextureId : std::uint8_t {
    Wall1 = 0,
    Wall2 = 1,
    Floor2 = 2,
    Floor1 = 3,
    Monster2 = 4,
    Shot1 = 5,
    Door1 = 6,
    Door2 = 7,
    Door3 = 8,
    Switch1 = 9,
    Switch2 = 10,
    Monster2Hit = 11,
    Monster2Dead = 12,
    Gun1 = 13,
    Gun2 = 14,
};
inline constexpr std::int32_t kTextureCount = 15;

// One texture file of the data folder, textures/NAME.raw: size x size palette
// indices, row by row.
struct TextureFile {
    const char* name;
    std::int32_t size;
    bool sprite; // index 0 is transparent; on walls, floors and doors it is black
};

// In TextureId order.
inline constexpr std::array<TextureFile, kTextureCount> kTextureFiles{{
    {"wall1", 64, false},
    {"wall2", 64, false},
    {"floor2", 64, false},
    {"floor1", 64, false},
    {"monster2", 64, true},
    {"shot1", 16, true},
    {"door1", 64, false},
    {"door2", 64, false},
    {"door3", 64, false},
    {"switch1", 64, false},
    {"switch2", 64, false},
    {"monster2hit", 64, true},
    {"monster2dead", 64, true},
    {"gun1", 64, true},
    {"gun2", 64, true},
}};

// The textures' folder inside the data folder, and a file's path from the data
// folder, "textures/NAME.raw".
inline constexpr const char* kTextureFolderName = "textures";
inline std::string texturePath(const TextureFile& file) {
    return std::string(kTextureFolderName) + "/" + file.name + ".raw";
}

} // namespace failsafe
