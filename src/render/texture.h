#pragma once

#include <cstdint>
#include <memory>

namespace failsafe {

class DataFolder;

// One texture file: palette indices row by row, index 0 transparent in sprites, and
// for each column the rows where it changes between transparent and opaque.
class Texture {
public:
    // (Re)loads the file `name` of the data folder and builds runs. False, with one
    // line on stderr naming the file, when it is missing or shorter than width x
    // height bytes, or when a column changes state so often that its list would not
    // fit in height entries.
    bool load(const DataFolder& data, const char* name, std::int32_t textureWidth,
              std::int32_t textureHeight);

    // Builds runs from pixels; false when a column's list would overflow.
    bool buildRuns();
    // Builds columns from pixels.
    void buildColumns();

    std::unique_ptr<std::uint8_t[]> pixels;
    // The same texels column by column, column u's from the top at u * height: the
    // walls and sprites are drawn down screen columns, and down a column of this copy
    // the next texel is the next byte, with no multiply by the width for each pixel.
    std::unique_ptr<std::uint8_t[]> columns;
    // Column u's list starts at u * height: first opaque row, first transparent row
    // after it, and so on, ended by height.
    std::unique_ptr<std::uint8_t[]> runs;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

} // namespace failsafe
