#include "platform/data_folder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace failsafe {

bool readFileStart(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t limit) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::array<std::uint8_t, 4096> chunk{};
    while (bytes.size() < limit) {
        const std::size_t wanted = std::min(chunk.size(), limit - bytes.size());
        const std::size_t read = std::fread(chunk.data(), 1, wanted, file);
        bytes.insert(bytes.end(), chunk.data(), chunk.data() + read);
        if (read < wanted) {
            break;
        }
    }
    std::fclose(file);
    return true;
}

std::string DataFolder::path(const char* name) const {
    return folder + "/" + name;
}

bool DataFolder::readWhole(const char* name, std::vector<std::uint8_t>& bytes, std::size_t limit) const {
    return readFileStart(path(name), bytes, limit);
}

bool DataFolder::readExactly(const char* name, std::uint8_t* out, std::size_t size) const {
    const std::string file = path(name);
    std::vector<std::uint8_t> bytes;
    if (!readFileStart(file, bytes, size)) {
        return false;
    }
    if (bytes.size() != size) {
        std::fprintf(stderr, "%s: %zu bytes, expected %zu\n", file.c_str(), bytes.size(), size);
        return false;
    }
    std::memcpy(out, bytes.data(), size);
    return true;
}

std::vector<std::string> dataFolderCandidates(const std::string& executableFolder) {
    std::vector<std::string> candidates{kDataFolderName};
    if (executableFolder.empty()) {
        return candidates;
    }
    const std::filesystem::path base(executableFolder);
    candidates.push_back((base / kDataFolderName).lexically_normal().string());
    candidates.push_back((base / ".." / "share" / "failsafe" / kDataFolderName).lexically_normal().string());
    return candidates;
}

DataFolder findDataFolder(const std::vector<std::string>& candidates, const char* markerFile) {
    for (const std::string& folder : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(std::filesystem::path(folder) / markerFile, error)) {
            return DataFolder(folder);
        }
    }
    return DataFolder(candidates.empty() ? std::string(kDataFolderName) : candidates.front());
}

} // namespace failsafe
