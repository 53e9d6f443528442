#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace failsafe::mkdata {

// An RGB picture for the generator's sheets, labelled in the game's own font.
class SheetCanvas {
public:
    static constexpr std::int32_t kLabelScale = 2;
    static constexpr std::int32_t kLabelHeight = 8 * kLabelScale + 6;

    SheetCanvas(std::int32_t sheetWidth, std::int32_t sheetHeight, const std::uint8_t* background);

    // Outside the picture: nothing happens.
    void put(std::int32_t x, std::int32_t y, const std::uint8_t* colour);
    // x1 and y1 excluded.
    void fillRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                  const std::uint8_t* colour);
    // `font` is the game's 256 x 24 font image.
    void drawLabel(const std::string& text, std::int32_t x0, std::int32_t y0,
                   const std::vector<std::uint8_t>& font, const std::uint8_t* colour);
    bool save(const std::string& path) const;

private:
    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint8_t> rgb;
};

} // namespace failsafe::mkdata
