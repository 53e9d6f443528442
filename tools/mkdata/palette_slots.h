#pragma once

#include <cstdint>

namespace failsafe::mkdata {

// The 32 base colours of assets/palette.pal at full brightness, as the game's palette
// holds them (entries 224 to 255). The order here is the order of the file's last 32
// lines; the textures are painted with these names, so reordering the file means
// reordering this list.
enum Colour : std::uint8_t {
    Transparent = 0, // also black on walls; sprites only
    White = 224,
    Grey1,
    Grey2,
    Grey3,
    Grey4,
    Grey5,
    Grey6,
    Grey7,
    ConcreteLight,
    Concrete,
    ConcreteDark,
    SteelLight,
    Steel,
    SteelDark,
    Tan,
    Brown,
    BrownDark,
    GreenBright,
    Green,
    GreenDark,
    BlueBright,
    Blue,
    BlueDark,
    RedBright,
    Red,
    RedDark,
    Yellow,
    Orange,
    FleshLight,
    Flesh,
    FleshDark,
    LightYellow,
};

} // namespace failsafe::mkdata
