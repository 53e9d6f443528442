/*
 * Writes a recording to a temporary file in its target's folder, then renames it over the target,
 * which keeps its old content until that moment. open vets the target, settles the permission bits
 * and makes the temporary; place does the rename, once; close ends the stream and then calls
 * place. The destructor removes a temporary that was not placed. Failures come back as text in
 * why.
 */
#include "demo/demo_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace failsafe {

namespace {

// Device and inode decide, so a link or another spelling of a path still counts as the same file.
// An empty path, or one that stat fails on, matches nothing.
bool sameFile(const struct stat& a, const std::string& path) {
    struct stat b {};
    return !path.empty() && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Why target may not be recorded to, or empty.
std::string whyNotTarget(const std::string& target, const std::vector<std::string>& keep, mode_t& mode) {
    struct stat info {};
    if (stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return "cannot create " + target + ": " + std::strerror(errno);
        }
        // The mask can only be read by setting it, so it is set to 0 and put back at once. With a
        // mask of 022 a new file gets 0666 & ~022 = 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
        return std::string();
    }
    if (!S_ISREG(info.st_mode)) {
        return target + ": not a regular file";
    }
    for (const std::string& kept : keep) {
        if (sameFile(info, kept)) {
            return target + ": that is " + kept + ", not a place for a demo";
        }
    }
    // The rename puts a new file in the old one's place, so the old permission bits are carried
    // over.
    mode = info.st_mode & 07777;
    return std::string();
}

// The folder part of path with its slash, or nothing: where the temporary goes.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

DemoFile::~DemoFile() {
    if (file != nullptr) {
        std::fclose(file);
    }
    if (!temporary.empty() && !placed) {
        unlink(temporary.c_str());
    }
}

bool DemoFile::open(const std::string& path, const std::vector<std::string>& keep, std::string& why) {
    mode_t mode = 0644;
    why = whyNotTarget(path, keep, mode);
    if (!why.empty()) {
        return false;
    }
    // The same folder means the same file system, which rename needs. mkostemp writes the name it
    // chose over the X's.
    std::string name = folderOf(path) + ".failsafe-demo-XXXXXX";
    const int descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) {
        why = "cannot create a file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    // mkostemp creates the file for its owner alone, whatever mode was worked out.
    fchmod(descriptor, mode);
    file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        why = "cannot create " + name + ": " + std::strerror(errno);
        ::close(descriptor);
        unlink(name.c_str());
        return false;
    }
    target = path;
    temporary = name;
    return true;
}

bool DemoFile::place(std::string& why) {
    if (placed || temporary.empty()) {
        return true;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        why = "cannot rename " + temporary + " to " + target + ": " + std::strerror(errno);
        return false;
    }
    placed = true;
    return true;
}

bool DemoFile::close(std::string& why) {
    if (file == nullptr) {
        return true;
    }
    // Each errno is saved at once, since the calls that follow may change it.
    const bool flushed = std::fflush(file) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(file) == 0;
    const int closeError = errno;
    file = nullptr;
    // What was written is kept, also when the end of it could not be.
    const bool moved = place(why);
    if (!flushed || !closed) {
        // A failed write outranks whatever place put in why.
        why = std::strerror(flushed ? closeError : flushError);
        return false;
    }
    return moved;
}

} // namespace failsafe
