/*
 * Gives a fuzzer one real file on disk to feed the loaders. The constructor reserves a unique
 * name, each write replaces the contents and the destructor deletes it, while a failure to create
 * or write ends the process.
 */
#include "support/fuzz_file.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace failsafe::fuzz {

ScratchFile::ScratchFile(const char* suffix) {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                          "/failsafe-fuzz-XXXXXX" + suffix;
    // mkstemps needs the suffix length to find the X's before it, and writes the chosen name back
    // into pattern.
    const int descriptor = mkstemps(pattern.data(), static_cast<int>(std::string(suffix).size()));
    if (descriptor < 0) {
        std::perror("cannot create a scratch file for the fuzzer");
        std::abort();
    }
    close(descriptor);
    filePath = pattern;
}

ScratchFile::~ScratchFile() {
    std::remove(filePath.c_str());
}

void ScratchFile::write(const std::uint8_t* data, std::size_t size) const {
    std::FILE* file = std::fopen(filePath.c_str(), "wb");
    if (file == nullptr) {
        std::perror(filePath.c_str());
        std::abort();
    }
    // An empty input may come with a null pointer, so fwrite is skipped; opening has already
    // emptied the file.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) {
        std::perror(filePath.c_str());
        std::abort();
    }
}

DataFolder ScratchFile::folder() const {
    return DataFolder(filePath.substr(0, filePath.rfind('/')));
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace failsafe::fuzz
