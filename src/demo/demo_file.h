#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace failsafe {

// The file a recording goes to. It is written as a temporary beside its target and
// moved into place at its first flush, so that a game that never got going leaves
// whatever file was there; a target that is not a regular file (a FIFO, whose open
// would wait for a reader) is refused, and so are the files named to be kept.
class DemoFile {
public:
    DemoFile() = default;
    // A temporary never moved into place is removed.
    ~DemoFile();
    DemoFile(const DemoFile&) = delete;
    DemoFile& operator=(const DemoFile&) = delete;

    // False with why ("PATH: not a regular file") when the recording cannot go there.
    bool open(const std::string& target, const std::vector<std::string>& keep, std::string& why);
    std::FILE* stream() const { return file; }
    const std::string& name() const { return target; }
    // Moves the temporary into place the first time; true after that.
    bool place(std::string& why);
    // Flushes, closes and moves into place. False with why when any of it fails.
    bool close(std::string& why);

private:
    std::FILE* file = nullptr;
    std::string target;
    std::string temporary;
    bool placed = false;
};

} // namespace failsafe
