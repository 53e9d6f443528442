#pragma once

#include <cstdint>
#include <string>

namespace failsafe {

// Writes width x height RGB bytes as a PNG; false, with one line on stderr naming
// the file, when it cannot be written.
bool writePngRgb(const std::string& path, const std::uint8_t* rgb, std::int32_t width, std::int32_t height);

} // namespace failsafe
