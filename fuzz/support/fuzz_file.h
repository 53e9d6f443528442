#pragma once

#include "platform/data_folder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace failsafe::fuzz {

// A file in the temporary folder that one fuzzer process rewrites for every input, so
// that the loaders are driven through their real file reading. Removed at exit.
class ScratchFile {
public:
    explicit ScratchFile(const char* suffix);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Replaces the file's contents; aborts when the file cannot be written, since a
    // fuzzer that silently tests an empty file finds nothing.
    void write(const std::uint8_t* data, std::size_t size) const;
    const char* path() const { return filePath.c_str(); }
    // The folder and the file's name in it, as the game's loaders take them.
    DataFolder folder() const;
    const char* name() const { return filePath.c_str() + filePath.rfind('/') + 1; }

private:
    std::string filePath;
};

// Stops the fuzzer with a crash report when a loader broke one of its own promises.
[[noreturn]] void fail(const char* what);

inline void check(bool condition, const char* what) {
    if (!condition) {
        fail(what);
    }
}

} // namespace failsafe::fuzz
