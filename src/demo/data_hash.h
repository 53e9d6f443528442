#pragma once

#include "platform/data_folder.h"

#include <string>

namespace failsafe {

// A short name for the data a demo is played on: 16 hex digits of a hash of the
// level, the textures, the palette and the font, each file with its name and
// length. A missing file counts as empty, so that a folder the game cannot start
// from still gets a name.
std::string dataHashText(const DataFolder& data);

} // namespace failsafe
