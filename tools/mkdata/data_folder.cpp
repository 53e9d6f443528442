/*
 * Builds the game's data folder from the asset sources and the painted and synthesised content.
 * The text sources are converted and checked before any folder is made, so a mistake in them
 * touches nothing on disk. Each output is then staged under a temporary name, and the renames come
 * as the last step. An early return on the way lets the staging object delete what it has written
 * so far.
 */
#include "display/display.h"
#include "mkdata/asset_sources.h"
#include "mkdata/mkdata.h"
#include "mkdata/painters.h"
#include "pda/pda_screen.h"
#include "world/world.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace failsafe::mkdata {

namespace {

// The files of one run, each written beside its target and renamed into place only
// once every one of them is written: a run that fails (a full disk, a folder that
// cannot be written) leaves the data folder as it was, never a file cut short.
class StagedFiles {
public:
    StagedFiles() = default;
    // Removes whatever is still staged; after a complete renameIntoPlace the list is empty and
    // nothing is deleted. Errors are ignored because a listed file may never have been created, as
    // when its open failed.
    ~StagedFiles() {
        for (const std::filesystem::path& target : targets) {
            std::error_code ignored;
            std::filesystem::remove(stagedPath(target), ignored);
        }
    }
    // A copy would hold the same list, and whichever object died first would delete the files the
    // other still has to rename.
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    bool write(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes) {
        const std::filesystem::path staged = stagedPath(target);
        // Listed before the file is opened, so that the destructor also removes one left half
        // written.
        targets.push_back(target);
        std::FILE* file = std::fopen(staged.string().c_str(), "wb");
        if (file == nullptr) {
            std::fprintf(stderr, "cannot write %s: %s\n", staged.string().c_str(), std::strerror(errno));
            return false;
        }
        const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
        // errno is saved at once, because the fclose below may overwrite it.
        const int writeError = written != bytes.size() ? errno : 0;
        // Buffered bytes may reach the disk only at fclose, so a full disk can show up here after
        // a complete fwrite. The file is closed even when the write failed.
        const int closeError = std::fclose(file) != 0 ? errno : 0;
        if (writeError != 0 || closeError != 0) {
            std::fprintf(stderr, "cannot write %s: %s\n", staged.string().c_str(),
                         std::strerror(writeError != 0 ? writeError : closeError));
            return false;
        }
        return true;
    }

    bool renameIntoPlace() {
        while (!targets.empty()) {
            const std::filesystem::path target = targets.back();
            std::error_code error;
            std::filesystem::rename(stagedPath(target), target, error);
            if (error) {
                std::fprintf(stderr, "cannot replace %s: %s\n", target.string().c_str(),
                             error.message().c_str());
                return false;
            }
            // Dropped only after its rename succeeded, so the list names exactly the files the
            // destructor must still remove.
            targets.pop_back();
        }
        return true;
    }

private:
    // The suffix is appended to the whole name, so "a/b.raw" is staged as "a/b.raw.new". Staying
    // in the target's folder lets the rename replace a directory entry instead of moving data
    // between disks.
    static std::filesystem::path stagedPath(const std::filesystem::path& target) {
        return target.string() + ".new";
    }

    std::vector<std::filesystem::path> targets; // staged and not yet in place
};

} // namespace

bool makeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The error code decides, not the return value: create_directories also returns false when the
    // folder already exists.
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.string().c_str(), error.message().c_str());
        return false;
    }
    return true;
}

std::vector<PaintedTexture> paintTextures() {
    // Painted once and used twice: copied into the list as Monster2, then passed to
    // paintCreatureHit, so both pictures share the same body.
    const Image creature = paintCreature();
    std::vector<PaintedTexture> textures;
    // The id paired with each image is the index file() uses in kTextureFiles, so a wrong pairing
    // would write the picture under another texture's name.
    textures.push_back({Wall1, paintConcreteWall()});
    textures.push_back({Wall2, paintMetalWall()});
    textures.push_back({Floor2, paintFloorTiles()});
    textures.push_back({Floor1, paintCeilingPanels()});
    textures.push_back({Monster2, creature});
    textures.push_back({Shot1, paintBolt()});
    textures.push_back({Door1, paintDoor(DoorMarking::Plain)});
    textures.push_back({Door2, paintDoor(DoorMarking::Locked)});
    textures.push_back({Door3, paintDoor(DoorMarking::Unlocked)});
    textures.push_back({Switch1, paintSwitch(false)});
    textures.push_back({Switch2, paintSwitch(true)});
    textures.push_back({Monster2Hit, paintCreatureHit(creature)});
    textures.push_back({Monster2Dead, paintCorpse()});
    textures.push_back({Gun1, paintGun(false)});
    textures.push_back({Gun2, paintGun(true)});
    return textures;
}

bool generateDataFolder(const std::filesystem::path& assets, const std::filesystem::path& out) {
    // An empty name would put the data in the working directory.
    if (out.empty()) {
        std::fprintf(stderr, "the data folder to write has an empty name\n");
        return false;
    }
    std::vector<std::uint8_t> level;
    if (!convertLevel(assets / "level.txt", assets / "level-legend.txt", level)) {
        return false;
    }
    std::vector<std::uint8_t> font;
    if (!convertFont(assets / "font.txt", font)) {
        return false;
    }
    std::array<std::uint8_t, kBaseColourCount * 3> baseRgb{};
    std::vector<std::uint8_t> paletteBytes;
    // The palette is read twice: readPalette serves here only as a check, its colours going
    // unused, while the raw bytes are what is written, so the copy matches the source byte for
    // byte.
    if (!readPalette(assets / "palette.pal", baseRgb) ||
        !readSourceFile(assets / "palette.pal", paletteBytes)) {
        return false;
    }
    if (!makeFolder(out / kTextureFolderName) || !makeFolder(out / kSoundFolderName)) {
        return false;
    }
    StagedFiles files;
    if (!files.write(out / kLevelFileName, level) || !files.write(out / kFontFileName, font) ||
        !files.write(out / kPaletteFileName, paletteBytes)) {
        return false;
    }
    // Texels are written as they lie in the image, one palette index per byte, top row first, with
    // no header.
    for (const PaintedTexture& texture : paintTextures()) {
        if (!files.write(out / texturePath(texture.file()), texture.image.pixels())) {
            return false;
        }
    }
    for (const SynthesisedSound& sound : synthesiseSounds()) {
        if (!files.write(out / kSoundFolderName / soundFileName(sound.effect), encodeWav(sound.samples))) {
            return false;
        }
    }
    return files.renameIntoPlace();
}

} // namespace failsafe::mkdata
