/*
 * Turns environment values into the paths of the settings file and the screenshot folder, and
 * names new screenshots. The rules take their values as arguments, while the default functions
 * read the environment and hand it on, so both paths pass through folderFrom. For pictures an
 * absolute environment value comes first, then the desktop's user-dirs text, then Pictures under
 * home. An empty string means no place was found. Among these functions, nextScreenshotPath is the
 * one that makes folders.
 */
#include "config/user_folders.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace failsafe {

namespace {

constexpr const char* kGameFolder = "failsafe";

// XDG says a relative value is invalid and is to be ignored.
bool isUsableBase(const char* value) {
    // An empty variable fails here too, since its first character is the terminator.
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
    // Normalised as text alone, without looking at the disk: "/home/ann//x/../" gives
    // "/home/ann/failsafe".
    return (base / kGameFolder).lexically_normal().string();
}

} // namespace

std::string settingsPathFrom(const char* xdgConfigHome, const char* home) {
    const std::string folder = folderFrom(xdgConfigHome, home, ".config");
    // An empty folder stays empty; joined to the name it would become a relative path in the
    // working directory.
    return folder.empty() ? folder : (std::filesystem::path(folder) / "failsafe.cfg").string();
}

std::string screenshotFolderFrom(const char* xdgPicturesDir, const char* home) {
    return folderFrom(xdgPicturesDir, home, "Pictures");
}

std::string defaultSettingsPath() {
    return settingsPathFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string picturesDirFromUserDirs(std::string_view text, const char* home) {
    std::string found;
    std::size_t begin = 0;
    while (begin < text.size()) {
        // A last line without a newline ends at the text's size; begin then passes the size and
        // the loop stops.
        const std::size_t newline = std::min(text.find('\n', begin), text.size());
        std::string_view line = text.substr(begin, newline - begin);
        begin = newline + 1;
        constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
        // The extra character makes the closing quote a different one from the opening quote that
        // ends kKey.
        if (line.substr(0, kKey.size()) != kKey || line.size() < kKey.size() + 1 || line.back() != '"') {
            continue;
        }
        std::string_view value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
        constexpr std::string_view kHome = "$HOME";
        // $HOME must end the value or be followed by a slash, so "$HOMEWORK/a" goes to the other
        // branch and gives empty.
        if (value.substr(0, kHome.size()) == kHome &&
            (value.size() == kHome.size() || value[kHome.size()] == '/')) {
            // Assigned without stopping, so a later line replaces an earlier one, even with empty.
            found = isUsableBase(home) ? std::string(home) + std::string(value.substr(kHome.size()))
                                       : std::string();
        } else {
            found = value.empty() || value[0] != '/' ? std::string() : std::string(value);
        }
    }
    // A folder of pictures that is the home folder itself is how the file says "none".
    if (!found.empty() && isUsableBase(home) &&
        (std::filesystem::path(found) / "").lexically_normal() ==
            (std::filesystem::path(home) / "").lexically_normal()) {
        return std::string();
    }
    return found;
}

namespace {

// The user-dirs.dirs of the desktop, if there is one; small, or it is no such file.
std::string userDirsText() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path file;
    if (isUsableBase(configHome)) {
        file = std::filesystem::path(configHome) / "user-dirs.dirs";
    } else if (isUsableBase(home)) {
        file = std::filesystem::path(home) / ".config/user-dirs.dirs";
    } else {
        return std::string();
    }
    std::ifstream in(file);
    std::string text;
    std::string line;
    // The size is tested before a line is read, so the last line may pass it. A file that does not
    // open gives empty text.
    while (text.size() < 65536 && std::getline(in, line)) {
        text += line + "\n";
    }
    return text;
}

} // namespace

std::string defaultScreenshotFolder() {
    const char* home = std::getenv("HOME");
    const char* fromEnvironment = std::getenv("XDG_PICTURES_DIR");
    if (isUsableBase(fromEnvironment)) {
        return screenshotFolderFrom(fromEnvironment, home);
    }
    const std::string fromFile = picturesDirFromUserDirs(userDirsText(), home);
    // Null sends folderFrom on to Pictures under home.
    return screenshotFolderFrom(fromFile.empty() ? nullptr : fromFile.c_str(), home);
}

std::string screenshotFileName(const std::tm& localTime) {
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 print as 2024-01.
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
    // If the first name is taken, "-2" is tried next. An error makes exists return false, which
    // ends the search.
    for (std::int32_t copy = 2; std::filesystem::exists(path, error); ++copy) {
        path = std::filesystem::path(folder) / (stem + "-" + std::to_string(copy) + ".png");
    }
    return path.string();
}

} // namespace failsafe
