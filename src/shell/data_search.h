#pragma once

#include <string>
#include <vector>

namespace failsafe {

// Where the game looks for its data, in order: data/ in the working directory, data/
// beside the executable, and the installed share/failsafe/data next to its bin/.
// executableFolder may be empty when the executable's place is unknown.
std::vector<std::string> dataFolderCandidates(const std::string& executableFolder);

// The first candidate that holds the level file; the first candidate when none
// does, so that the start-up failure names the place the game looked first.
std::string findDataFolder(const std::vector<std::string>& candidates);

} // namespace failsafe
