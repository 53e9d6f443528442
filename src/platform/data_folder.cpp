/*
 * Finds the folder that holds the game's data and reads files from it as bytes. The search builds
 * an ordered list of folders and settles on the first one holding a marker file; if none does, the
 * resulting DataFolder carries a note saying where the search looked. Reads through a DataFolder
 * end in readFileStart, which refuses what is not a regular file and stops at a byte limit.
 * Failures come back as false, and their message goes to reportFailure, followed by the search
 * note if there is one.
 */
#include "platform/data_folder.h"

#include "platform/failure_report.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace failsafe {

namespace {

// Closes the descriptor on every way out.
class OpenFile {
public:
    explicit OpenFile(int descriptor) : fd(descriptor) {}
    ~OpenFile() {
        // A failed open leaves -1 here, which must not be passed to close.
        if (fd >= 0) {
            close(fd);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int descriptor() const { return fd; }

private:
    int fd;
};

// Why the file opened as `file` is not one to read whole; empty when it is.
std::string whyNotReadable(const std::string& path, const OpenFile& file) {
    struct stat info {};
    // Asks about the open descriptor, not the path, so the answer holds for the file that will be
    // read even if the path has been replaced since.
    if (fstat(file.descriptor(), &info) != 0) {
        return "cannot open " + path + ": " + std::strerror(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return path + ": " + std::strerror(EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        return path + ": not a regular file";
    }
    return std::string();
}

} // namespace

bool readFileStart(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t limit,
                   std::string& error) {
    // Cleared before anything can fail, so a false return never leaves the bytes of an earlier
    // read.
    bytes.clear();
    // Without O_NONBLOCK a FIFO would wait here for a writer that may never come;
    // whatever is not a regular file is refused before it is read. Looked at before
    // the open too: not every system's open keeps to O_NONBLOCK (Node's, under the
    // browser build's runner, waits on a FIFO all the same).
    struct stat before {};
    // A failed stat is let through, because the open below then fails too and says why.
    // Directories also pass, to get their own message from whyNotReadable.
    if (stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode) && !S_ISDIR(before.st_mode)) {
        error = path + ": not a regular file";
        return false;
    }
    const OpenFile file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.descriptor() < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    error = whyNotReadable(path, file);
    if (!error.empty()) {
        return false;
    }
    std::array<std::uint8_t, 4096> chunk{};
    while (bytes.size() < limit) {
        // Never asks for more than is still allowed: with a limit of 5000 the first full read
        // takes 4096 bytes and the next asks for 904.
        const std::size_t wanted = std::min(chunk.size(), limit - bytes.size());
        const ssize_t got = read(file.descriptor(), chunk.data(), wanted);
        // A signal interrupted the read before it got any data, so it is simply tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = path + ": " + std::strerror(errno);
            bytes.clear();
            return false;
        }
        // End of file before the limit is still a success; callers that need an exact size check
        // it themselves.
        if (got == 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk.data(), chunk.data() + got);
    }
    return true;
}

bool readFileStart(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t limit) {
    std::string error;
    if (!readFileStart(path, bytes, limit, error)) {
        reportFailure(error);
        return false;
    }
    return true;
}

std::string DataFolder::path(const char* name) const {
    return folder + "/" + name;
}

bool DataFolder::readStart(const std::string& file, std::vector<std::uint8_t>& bytes,
                           std::size_t limit) const {
    if (readFileStart(file, bytes, limit)) {
        return true;
    }
    if (!notFoundNote.empty()) {
        reportFailure(notFoundNote);
    }
    return false;
}

bool DataFolder::readWhole(const char* name, std::vector<std::uint8_t>& bytes, std::size_t limit) const {
    return readStart(path(name), bytes, limit);
}

bool DataFolder::readExactly(const char* name, std::uint8_t* out, std::size_t size) const {
    const std::string file = path(name);
    std::vector<std::uint8_t> bytes;
    // With size as the limit, a longer file yields exactly its first size bytes and passes the
    // check below; only a shorter one fails it.
    if (!readStart(file, bytes, size)) {
        return false;
    }
    if (bytes.size() != size) {
        reportFailure(file + ": " + std::to_string(bytes.size()) + " bytes, expected " +
                      std::to_string(size));
        return false;
    }
    // Reached only when every byte is there, so a failed call leaves out untouched.
    std::memcpy(out, bytes.data(), size);
    return true;
}

std::vector<std::string> dataFolderCandidates(const std::string& executableFolder,
                                              const InstalledDataFolder& installed) {
    std::vector<std::string> candidates{kDataFolderName};
    const auto add = [&candidates](const std::filesystem::path& folder) {
        // Normalising works on the text alone, so equal folders compare equal: /usr/bin with
        // ../share/games/failsafe/data becomes /usr/share/games/failsafe/data, and the same
        // absolute folder is then not added twice.
        const std::string normal = folder.lexically_normal().string();
        if (std::find(candidates.begin(), candidates.end(), normal) == candidates.end()) {
            candidates.push_back(normal);
        }
    };
    if (!executableFolder.empty()) {
        const std::filesystem::path base(executableFolder);
        add(base / kDataFolderName);
        if (!installed.fromExecutable.empty()) {
            add(base / installed.fromExecutable);
        }
    }
    if (!installed.absolute.empty()) {
        add(installed.absolute);
    }
    return candidates;
}

DataFolder findDataFolder(const std::vector<std::string>& candidates, const char* markerFile,
                          const std::string& howToName) {
    for (const std::string& folder : candidates) {
        std::error_code error;
        // With the error_code overload, a folder that is missing or cannot be searched counts as
        // not holding the marker, and no exception is thrown.
        if (std::filesystem::is_regular_file(std::filesystem::path(folder) / markerFile, error)) {
            return DataFolder(folder);
        }
    }
    std::string note = "no data folder: none of ";
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        note += (i == 0 ? "" : ", ") + candidates[i];
    }
    note += std::string(" holds ") + markerFile;
    if (!howToName.empty()) {
        note += "; " + howToName;
    }
    // An empty candidate list still gives a usable folder name.
    return DataFolder(candidates.empty() ? std::string(kDataFolderName) : candidates.front(),
                      std::move(note));
}

} // namespace failsafe
