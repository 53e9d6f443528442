#pragma once

#include <string>

namespace failsafe {

// The folder the game reads its data files from: "data", relative to the working
// directory, unless the entry has found the data somewhere else.
void setDataFolder(const std::string& folder);
const std::string& dataFolder();

// The path of one data file, such as dataFile("textures/wall1.raw").
std::string dataFile(const char* name);

} // namespace failsafe
