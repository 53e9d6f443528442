#include "config/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace failsafe {

namespace {

enum class ReadResult { Read, Missing, Failed };

ReadResult readSettingsText(const std::string& path, std::string& text, std::string& problem) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        return ReadResult::Missing;
    }
    if (!std::filesystem::is_regular_file(status)) {
        problem = path + ": not a regular file";
        return ReadResult::Failed;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxSettingsFileBytes) {
        problem = path + ": larger than " + std::to_string(kMaxSettingsFileBytes) + " bytes";
        return ReadResult::Failed;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        problem = "cannot open " + path + ": " + std::strerror(errno);
        return ReadResult::Failed;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return ReadResult::Read;
}

// Written beside the file and renamed over it, so that a failed write never leaves
// half a settings file.
void writeSettingsText(const std::string& path, const std::string& text) {
    std::error_code error;
    std::filesystem::path target(path);
    // A settings file kept elsewhere behind a link is updated where it lives.
    if (std::filesystem::is_symlink(target, error)) {
        target = std::filesystem::canonical(target, error);
        if (error) {
            return;
        }
    }
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), error);
    }
    const std::string temporary = target.string() + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            return;
        }
        file << text;
        file.flush();
        if (!file) {
            file.close();
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
    }
}

} // namespace

Settings loadSettingsFile(const std::string& path, KeyNameCheck isKeyName,
                          std::vector<std::string>& problems) {
    Settings settings;
    std::string text;
    std::string problem;
    switch (readSettingsText(path, text, problem)) {
    case ReadResult::Missing:
        writeSettingsText(path, defaultSettingsText());
        break;
    case ReadResult::Failed:
        problems.push_back(problem);
        break;
    case ReadResult::Read:
        parseSettings(text, path, isKeyName, settings, problems);
        break;
    }
    return settings;
}

void rememberFullscreen(const std::string& path, bool fullscreen) {
    std::string text;
    std::string problem;
    switch (readSettingsText(path, text, problem)) {
    case ReadResult::Missing:
        text = defaultSettingsText();
        break;
    case ReadResult::Failed:
        return;
    case ReadResult::Read:
        break;
    }
    Settings chosen;
    chosen.fullscreen = fullscreen;
    writeSettingsText(path, withSettingValue(text, "fullscreen", settingValueText("fullscreen", chosen)));
}

} // namespace failsafe
