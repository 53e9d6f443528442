/*
 * Lists the folders that may hold the game's data and picks the first one where the level file is
 * found. Building the list never touches the disk, so it can name folders that do not exist.
 */
#include "shell/data_search.h"

#include <filesystem>
#include <system_error>

namespace failsafe {

namespace {

constexpr const char* kFolderName = "data";
constexpr const char* kLevelFileName = "map2.raw";

bool holdsLevelFile(const std::string& folder) {
    std::error_code error;
    // The overload with an error code reports a missing path as false instead of throwing, so the
    // search moves on.
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / kLevelFileName, error);
}

} // namespace

std::vector<std::string> dataFolderCandidates(const std::string& executableFolder) {
    std::vector<std::string> candidates{kFolderName};
    if (executableFolder.empty()) {
        return candidates;
    }
    const std::filesystem::path base(executableFolder);
    candidates.push_back((base / kFolderName).lexically_normal().string());
    // Normalising removes the "..": /opt/game/bin gives /opt/game/share/failsafe/data.
    candidates.push_back((base / ".." / "share" / "failsafe" / kFolderName).lexically_normal().string());
    return candidates;
}

std::string findDataFolder(const std::vector<std::string>& candidates) {
    for (const std::string& folder : candidates) {
        if (holdsLevelFile(folder)) {
            return folder;
        }
    }
    return candidates.empty() ? std::string(kFolderName) : candidates.front();
}

} // namespace failsafe
