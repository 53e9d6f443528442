#include "config/user_folders.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace failsafe {

namespace {

constexpr const char* kGameFolder = "failsafe";

// XDG says a relative value is invalid and is to be ignored.
bool isUsableBase(const char* value) {
    return value != nullptr && value[0] == '/';
}

std::string folderFrom(const char* xdgValue, const char* home, const char* homeRelative) {
    std::filesystem::path base;
    if (isUsableBase(xdgValue)) {
        base = xdgValue;
    } else if (isUsableBase(home)) {
        base = std::filesystem::path(home) / homeRelative;
    } else {
        return std::string();
    }
    return (base / kGameFolder).lexically_normal().string();
}

} // namespace

std::string settingsPathFrom(const char* xdgConfigHome, const char* home) {
    const std::string folder = folderFrom(xdgConfigHome, home, ".config");
    return folder.empty() ? folder : (std::filesystem::path(folder) / "failsafe.cfg").string();
}

std::string screenshotFolderFrom(const char* xdgPicturesDir, const char* home) {
    return folderFrom(xdgPicturesDir, home, "Pictures");
}

std::string defaultSettingsPath() {
    return settingsPathFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string defaultScreenshotFolder() {
    return screenshotFolderFrom(std::getenv("XDG_PICTURES_DIR"), std::getenv("HOME"));
}

std::string screenshotFileName(const std::tm& localTime) {
    char name[64];
    std::snprintf(name, sizeof name, "failsafe-%04d-%02d-%02d-%02d%02d%02d.png", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                  localTime.tm_sec);
    return name;
}

std::string nextScreenshotPath(const std::string& folder, std::time_t when) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return std::string();
    }
    std::tm local{};
    localtime_r(&when, &local);
    const std::string name = screenshotFileName(local);
    const std::string stem = name.substr(0, name.size() - 4);
    std::filesystem::path path = std::filesystem::path(folder) / name;
    for (std::int32_t copy = 2; std::filesystem::exists(path, error); ++copy) {
        path = std::filesystem::path(folder) / (stem + "-" + std::to_string(copy) + ".png");
    }
    return path.string();
}

} // namespace failsafe
