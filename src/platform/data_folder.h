#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace failsafe {

// The name of the game's data folder wherever it is looked for.
inline constexpr const char* kDataFolderName = "data";

// The folder the game's data files live in, and the one place they are read. The
// loaders are handed one, so that a test or a tool reads from a folder of its own.
class DataFolder {
public:
    explicit DataFolder(std::string folderRoot) : folder(std::move(folderRoot)) {}
    // A folder chosen for want of a better one; the note, said under a failed read,
    // tells where the search looked and how to name the right folder.
    DataFolder(std::string folderRoot, std::string searchNote)
        : folder(std::move(folderRoot)), notFoundNote(std::move(searchNote)) {}

    const std::string& root() const { return folder; }
    // The path of one file, such as path("textures/wall1.raw"), as messages name it.
    std::string path(const char* name) const;

    // The whole file, or its first `limit` bytes when it is longer. False, with a line
    // on stderr naming it, when it cannot be read (see readFileStart).
    bool readWhole(const char* name, std::vector<std::uint8_t>& bytes, std::size_t limit) const;
    // The file's first `size` bytes into out. False, with a line on stderr naming it,
    // when it cannot be read (see readFileStart) or is shorter: "PATH: N bytes,
    // expected M".
    bool readExactly(const char* name, std::uint8_t* out, std::size_t size) const;

private:
    bool readStart(const std::string& file, std::vector<std::uint8_t>& bytes, std::size_t limit) const;

    std::string folder;
    std::string notFoundNote;
};

// Up to `limit` bytes from the start of the file at path: the one reader under every
// data file. False, with "cannot open PATH: why" on stderr, when it cannot be opened;
// with "PATH: Is a directory" or "PATH: not a regular file" when it is no regular
// file (a FIFO is refused at once, not waited on); with "PATH: why" when a read fails.
bool readFileStart(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t limit);
// The same with the message in `error` instead of on stderr.
bool readFileStart(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t limit,
                   std::string& error);

// Where the build installs the data folder, as it is compiled into the game: the
// folder itself ("/usr/share/games/failsafe/data"), and the same folder from the
// installed executable's ("../share/games/failsafe/data"), which still leads there
// when the whole tree is staged or moved under another root. Either may be empty.
struct InstalledDataFolder {
    std::string absolute;
    std::string fromExecutable;
};

// Where the game looks for its data, in order: data/ in the working directory, data/
// beside the executable, the installed folder from the executable's, and the
// installed folder itself; each folder once. executableFolder may be empty when the
// executable's place is unknown.
std::vector<std::string> dataFolderCandidates(const std::string& executableFolder,
                                              const InstalledDataFolder& installed);

// The first candidate that holds markerFile (the level). When none does, the first
// candidate, so that the start-up failure names the place the game looked first,
// with the note "no data folder: none of A, B, C holds FILE; HOW" said under it;
// howToName tells the player how to name the folder (may be empty).
DataFolder findDataFolder(const std::vector<std::string>& candidates, const char* markerFile,
                          const std::string& howToName = std::string());

} // namespace failsafe
