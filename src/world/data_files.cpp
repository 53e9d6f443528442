/*
 * Keeps one folder name for the whole process and prefixes it to file names; paths already built
 * do not follow a later change.
 */
#include "world/data_files.h"

namespace failsafe {

namespace {
std::string& folderSetting() {
    static std::string folder = "data";
    return folder;
}
} // namespace

void setDataFolder(const std::string& folder) {
    folderSetting() = folder;
}

const std::string& dataFolder() {
    return folderSetting();
}

std::string dataFile(const char* name) {
    return folderSetting() + "/" + name;
}

} // namespace failsafe
