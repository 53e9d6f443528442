#include "config/settings_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace failsafe {

namespace {

enum class ReadResult { Read, Missing, Failed };

std::string errnoText(int error) {
    return std::strerror(error);
}

// What stands at path. Missing only when nothing does, or a folder on the way is not
// there (it may be made); a folder that cannot be searched, a link that leads nowhere
// or round in a loop, or a name too long is a problem, said like an unreadable file.
ReadResult lookAt(const std::string& path, struct stat& info, std::string& problem) {
    if (stat(path.c_str(), &info) == 0) {
        return ReadResult::Read;
    }
    const int error = errno;
    struct stat link {};
    if (error == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char target[PATH_MAX] = {};
        const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        problem = path + ": a symbolic link to " + std::string(target, length > 0 ? length : 0) +
                  ", which does not exist";
        return ReadResult::Failed;
    }
    if (error == ENOENT || error == ENOTDIR) {
        return ReadResult::Missing;
    }
    problem = "cannot open " + path + ": " + errnoText(error);
    return ReadResult::Failed;
}

// Reads from the open descriptor until its end.
bool readAll(int descriptor, std::string& text) {
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

ReadResult readSettingsText(const std::string& path, std::string& text, std::string& problem) {
    struct stat info {};
    const ReadResult found = lookAt(path, info, problem);
    if (found != ReadResult::Read) {
        return found;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = path + ": not a regular file";
        return ReadResult::Failed;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxSettingsFileBytes) {
        problem = path + ": larger than " + std::to_string(kMaxSettingsFileBytes) + " bytes";
        return ReadResult::Failed;
    }
    // Not blocking, should a FIFO take the file's place between the look and the open.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        problem = "cannot open " + path + ": " + errnoText(errno);
        return ReadResult::Failed;
    }
    const bool read = readAll(descriptor, text);
    const int error = errno;
    close(descriptor);
    if (!read) {
        problem = path + ": " + errnoText(error);
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

bool writeAll(int descriptor, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(descriptor, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// The mode a new file gets from the process's umask, as open would give it.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes the temporary just made, with the mode given, all the way to the disk, and
// closes it.
bool fillTemporary(int descriptor, const std::string& name, const std::string& text, mode_t mode,
                   std::string& problem) {
    struct stat info {};
    bool filled = false;
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = name + ": not a regular file";
    } else if (fchmod(descriptor, mode) != 0 || !writeAll(descriptor, text) || fsync(descriptor) != 0) {
        problem = "cannot write " + name + ": " + errnoText(errno);
    } else {
        filled = true;
    }
    if (close(descriptor) != 0 && filled) {
        problem = "cannot write " + name + ": " + errnoText(errno);
        filled = false;
    }
    return filled;
}

// The text in a temporary of its own beside target (so that games writing at once
// never write into one file), on the disk before it is renamed over target: a failed
// write or a crash leaves the old file or the new one, whole.
bool replaceFile(const std::string& target, const std::string& text, mode_t mode, std::string& problem) {
    std::string temporary = target + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        problem = "cannot create a file beside " + target + ": " + errnoText(errno);
        return false;
    }
    if (!fillTemporary(descriptor, temporary, text, mode, problem)) {
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        problem = "cannot rename " + temporary + " to " + target + ": " + errnoText(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// False with the reason when the file could not be written.
bool writeSettingsText(const std::string& path, const std::string& text, std::string& problem) {
    std::error_code error;
    std::filesystem::path target(path);
    // A settings file kept elsewhere behind a link is updated where it lives.
    if (std::filesystem::is_symlink(target, error)) {
        target = std::filesystem::canonical(target, error);
        if (error) {
            problem = "cannot follow " + path + ": " + error.message();
            return false;
        }
    }
    if (target.has_parent_path() && !std::filesystem::is_directory(target.parent_path(), error)) {
        std::filesystem::create_directories(target.parent_path(), error);
        if (error) {
            problem = "cannot make " + target.parent_path().string() + ": " + error.message();
            return false;
        }
    }
    struct stat info {};
    mode_t mode = newFileMode();
    if (stat(target.c_str(), &info) == 0) {
        // A file without a write permission is the player's choice not to have it written.
        if ((info.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) {
            problem = path + " is read-only: left as it is";
            return false;
        }
        mode = info.st_mode & 07777;
    }
    return replaceFile(target.string(), text, mode, problem);
}

} // namespace

Settings loadSettingsFile(const std::string& path, KeyNameCheck isKeyName,
                          std::vector<std::string>& problems) {
    Settings settings;
    std::string text;
    std::string problem;
    switch (readSettingsText(path, text, problem)) {
    case ReadResult::Missing:
        // A first run where nothing can be written plays on the defaults, and says so
        // once: the player's choices will not be kept.
        if (!writeSettingsText(path, defaultSettingsText(), problem)) {
            problems.push_back(path + ": not written, the game plays on the defaults: " + problem);
        }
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

bool rememberFullscreen(const std::string& path, bool fullscreen, std::string& problem) {
    problem.clear();
    std::string text;
    switch (readSettingsText(path, text, problem)) {
    case ReadResult::Missing:
        text = defaultSettingsText();
        break;
    case ReadResult::Failed:
        // Said when the settings were read.
        problem.clear();
        return false;
    case ReadResult::Read:
        break;
    }
    Settings chosen;
    chosen.fullscreen = fullscreen;
    return writeSettingsText(
        path, withSettingValue(text, "fullscreen", settingValueText("fullscreen", chosen)), problem);
}

} // namespace failsafe
