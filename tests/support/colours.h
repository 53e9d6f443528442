#pragma once

#include <cstdint>
#include <ostream>

namespace failsafe::test {

// A colour as the tests compare them: the red, green and blue of a palette entry or
// of an RGB triple in the palette's bytes, widened so that sums and products stay
// exact.
struct Rgb {
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;

    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

// Entry index of a palette kept as 768 bytes, three to an entry.
inline Rgb rgbAt(const std::uint8_t* paletteRgb, std::int32_t index) {
    return Rgb{paletteRgb[index * 3], paletteRgb[index * 3 + 1], paletteRgb[index * 3 + 2]};
}

} // namespace failsafe::test
