// failsafe-mkdata's library: the data folder it builds from assets/, and its errors.
#include "mkdata/asset_sources.h"
#include "mkdata/mkdata.h"
#include "mkdata/palette_slots.h"
#include "mkdata/sound_kit.h"
#include "platform/sound_effect.h"
#include "support/fixtures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace failsafe {
namespace {

// The root of the source tree, under which the tests find both the sources in assets/ and the
// committed results in data/, docs/ and assets/icons/.
const std::filesystem::path kSource = FAILSAFE_SOURCE_DIR;

// The files of the data folder, relative to it. The failure test below counts on the order: the
// first name is the level and the last is a sound, whose staged name ends in .wav.new.
std::vector<std::string> dataFileNames() {
    std::vector<std::string> names = {"map2.raw", "font.raw", "palette.pal"};
    for (const TextureFile& texture : kTextureFiles) {
        names.push_back(texturePath(texture));
    }
    for (const char* sound : kSoundEffectNames) {
        names.push_back(std::string("sounds/") + sound + ".wav");
    }
    return names;
}

TEST(DataGenerator, RebuildsTheCommittedDataFolderByteForByte) {
    test::TempDir out;
    ASSERT_TRUE(mkdata::generateDataFolder(kSource / "assets", out.path()));
    for (const std::string& name : dataFileNames()) {
        const std::vector<std::uint8_t> made = test::readFile(out.file(name));
        // Without this check two empty results would compare as equal and pass.
        EXPECT_FALSE(made.empty()) << name;
        // The comparison is made inside EXPECT_TRUE, so a mismatch prints the advice below and not
        // the bytes of both files.
        EXPECT_TRUE(made == test::readFile((kSource / "data" / name).string()))
            << name << " differs from the committed file; run: cmake --build build --target data";
    }
}

// Every file is written beside its target and renamed into place once all are
// written, so a run that fails leaves each old file whole and no staged copy behind.
TEST(DataGenerator, ARunThatFailsLeavesTheOldDataFolderAsItWas) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& out)> spoil; // in the run's own process
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a disk that fills in the middle of the first file",
         [](const std::filesystem::path&) {
             // The level is 16384 bytes; writing past 8192 fails as on a full disk.
             signal(SIGXFSZ, SIG_IGN);
             // With SIGXFSZ ignored, a write past the limit returns an error instead of killing
             // the process, so the generator lives to report it. Both the soft and the hard limit
             // are set, but only in the child process that EXPECT_EXIT starts.
             const rlimit limit{8192, 8192};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         "map2.raw.new: File too large"},
        {"the last file that cannot be written",
         [](const std::filesystem::path& out) {
             // A directory standing where the last staged copy should go makes opening that file
             // fail, when the files before it have already been staged.
             std::filesystem::create_directories(out / (dataFileNames().back() + ".new"));
         },
         ".wav.new: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::filesystem::path out = dir.path() / "data";
        std::filesystem::copy(kSource / "data", out, std::filesystem::copy_options::recursive);
        // The committed files are just what a good run would write, so a replaced file would look
        // untouched. Different text in the level makes a replacement show.
        test::writeTextFile((out / "map2.raw").string(), "the old level");
        std::vector<std::vector<std::uint8_t>> before;
        for (const std::string& name : dataFileNames()) {
            before.push_back(test::readFile((out / name).string()));
        }
        // The block runs in a child process, so the file size limit and the exit do not reach the
        // other tests, while what it does to the folder on disk stays for the checks below. Exit
        // code 1 stands for a false result, and the message is matched as a pattern anywhere in
        // the child's error output.
        EXPECT_EXIT(
            {
                c.spoil(out);
                std::exit(mkdata::generateDataFolder(kSource / "assets", out) ? 0 : 1);
            },
            testing::ExitedWithCode(1), c.message);
        // The names come in the same order as when the old contents were read, so index i means
        // the same file in both.
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_TRUE(test::readFile((out / dataFileNames()[i]).string()) == before[i])
                << dataFileNames()[i];
        }
        // Directories are let through because the second case makes one named .new itself; a
        // regular file with that ending is a staged copy left behind.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) {
            EXPECT_TRUE(entry.path().extension() != ".new" || entry.is_directory()) << entry.path();
        }
    }
}

// An empty path joined to "map2.raw" is just "map2.raw", which would be written wherever the
// program was started.
TEST(DataGenerator, AnEmptyFolderNameIsAnErrorNotTheWorkingDirectory) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(mkdata::generateDataFolder(kSource / "assets", ""));
    // The whole output is compared, so a second line of complaint would fail the test too.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "the data folder to write has an empty name\n");
}

TEST(DataGenerator, PaintsEveryTextureOfTheTableAtItsSizeTheSameEveryTime) {
    const std::vector<mkdata::PaintedTexture> first = mkdata::paintTextures();
    // Painting twice in one process shows up any state or chance carried from one run to the next,
    // which would break the byte-for-byte rebuild.
    const std::vector<mkdata::PaintedTexture> second = mkdata::paintTextures();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kTextureCount));
    for (std::size_t i = 0; i < first.size(); ++i) {
        const TextureFile& file = kTextureFiles[i];
        SCOPED_TRACE(file.name);
        // The painted textures must come in TextureId order, since position i is also used to look
        // up the size in kTextureFiles.
        EXPECT_EQ(first[i].id, static_cast<TextureId>(i));
        EXPECT_EQ(first[i].image.width(), file.size);
        EXPECT_EQ(first[i].image.height(), file.size);
        EXPECT_EQ(first[i].image.pixels(), second[i].image.pixels());
    }
}

// The width or height in a PNG's header, big-endian at byte 16 or 20.
std::uint32_t pngDimension(const std::vector<std::uint8_t>& png, std::size_t at) {
    // Each byte is widened to 32 unsigned bits before it is shifted, so a high byte of 128 or more
    // does not run into the sign of an int. The bytes 0, 0, 1, 64 give 256 + 64 = 320.
    return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
           (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
}

// The sheets are the pictures the README shows: the same size, and the same bytes
// while the textures and sounds are unchanged.
TEST(DataGenerator, WritesTheTextureAndSoundSheetsTheReadmeShows) {
    struct Sheet {
        const char* committed;
        bool (*write)(const std::filesystem::path&, const std::string&);
    };
    // Both writers take the assets folder and the file to write, so one loop can check them alike.
    for (const Sheet& sheet : {Sheet{"docs/textures.png", mkdata::writeTextureSheet},
                               Sheet{"docs/sounds.png", mkdata::writeSoundSheet}}) {
        SCOPED_TRACE(sheet.committed);
        test::TempDir out;
        ASSERT_TRUE(sheet.write(kSource / "assets", out.file("sheet.png")));
        const std::vector<std::uint8_t> png = test::readFile(out.file("sheet.png"));
        const std::vector<std::uint8_t> committed = test::readFile((kSource / sheet.committed).string());
        // The PNG signature, the first chunk's length and type, and the width and height fill
        // bytes 0 to 23; a shorter file would be read past its end below.
        ASSERT_GT(png.size(), 24u);
        ASSERT_GT(committed.size(), 24u);
        // The first byte of the signature is not a letter, so the name is at bytes 1 to 3.
        EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
        EXPECT_EQ(pngDimension(png, 16), pngDimension(committed, 16));
        EXPECT_EQ(pngDimension(png, 20), pngDimension(committed, 20));
        // Equal sizes alone would also pass for two tiny pictures, so the sheet must have a
        // reasonable extent as well.
        EXPECT_GT(pngDimension(png, 16), 300u);
        EXPECT_GT(pngDimension(png, 20), 200u);
        EXPECT_TRUE(png == committed) << "regenerate it with failsafe-mkdata";
    }
}

// Reads a little-endian number of width bytes, starting from the last, most significant byte and
// shifting it up. The bytes 0x22, 0x56 give 0x5622, which is 22050.
std::uint32_t littleAt(const std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t width) {
    std::uint32_t value = 0;
    for (std::int32_t i = width - 1; i >= 0; --i) {
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

TEST(SoundGenerator, WritesPlainMonoWavs) {
    const std::vector<mkdata::SynthesisedSound> sounds = mkdata::synthesiseSounds();
    ASSERT_EQ(sounds.size(), static_cast<std::size_t>(kSoundEffectCount));
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        SCOPED_TRACE(sounds[i].name());
        EXPECT_STREQ(sounds[i].name(), kSoundEffectNames[i]) << "sounds are not in SoundEffect order";
        const std::vector<std::uint8_t> wav = mkdata::encodeWav(sounds[i].samples);
        // The header takes 44 bytes and each sample two. It is an ASSERT because the fixed offsets
        // below need the whole header to be there.
        ASSERT_EQ(wav.size(), 44 + sounds[i].samples.size() * 2);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        // The RIFF length leaves out its own field and the four letters before it, hence 8 less
        // than the file.
        EXPECT_EQ(littleAt(wav, 4, 4), wav.size() - 8);
        EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(littleAt(wav, 20, 2), 1u); // PCM
        EXPECT_EQ(littleAt(wav, 22, 2), 1u); // mono
        EXPECT_EQ(littleAt(wav, 24, 4), 22050u);
        // Bits per sample, which is why the sample data counted at byte 40 is twice the number of
        // samples.
        EXPECT_EQ(littleAt(wav, 34, 2), 16u);
        EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
        EXPECT_EQ(littleAt(wav, 40, 4), sounds[i].samples.size() * 2);
        // littleAt returns the 16 bits as an unsigned number, and the cast brings the sign back:
        // 65535 becomes -1.
        EXPECT_EQ(static_cast<std::int16_t>(littleAt(wav, 44, 2)), sounds[i].samples[0]);
    }
}

// What measure finds in one sound. The decibel figures are relative to 32767, so 0 is full scale
// and quieter is more negative; tailPeak stays in plain sample units.
struct Loudness {
    float seconds;
    double peak;           // dBFS
    double loudness;       // dBFS: the RMS of the loudest 100 ms, or of all when shorter
    std::int32_t tailPeak; // in the last 5 ms
};

// Half of full scale gives about -6. The floor of 1e-9 keeps silence at -180 where the logarithm
// of zero would be minus infinity.
double decibels(double ofFullScale) {
    return 20.0 * std::log10(std::max(ofFullScale, 1e-9));
}

// Slides a window over the samples and keeps the one with the greatest sum of squares, then takes
// the root once at the end; all windows have the same length, so the largest sum is also the
// largest RMS.
Loudness measure(const std::vector<std::int16_t>& samples) {
    Loudness figures{static_cast<float>(samples.size()) / 22050.0f, 0.0, 0.0, 0};
    // 2205 samples are 100 ms at 22050 Hz. A shorter sound becomes a single window of its own
    // length.
    const std::size_t window = std::min<std::size_t>(samples.size(), 2205);
    // 110 samples are about 5 ms. For a sound shorter than that the tail begins at 0 and covers
    // all of it.
    const std::size_t tail = samples.size() - std::min<std::size_t>(samples.size(), 110);
    std::int32_t peak = 0;
    double loudest = 0.0;
    for (std::size_t start = 0; start + window <= samples.size(); ++start) {
        // The sum needs a double: 2205 loud samples squared come to over two million million, far
        // beyond 32 bits.
        double sum = 0.0;
        for (std::size_t i = start; i < start + window; i += 1) {
            sum += static_cast<double>(samples[i]) * samples[i];
        }
        loudest = std::max(loudest, sum);
        // Together with the loop's own increment this moves the window 22 samples, so up to 21
        // samples at the very end may fall outside the last one.
        start += 21; // windows 1 ms apart
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::int32_t size = std::abs(static_cast<std::int32_t>(samples[i]));
        peak = std::max(peak, size);
        if (i >= tail) {
            figures.tailPeak = std::max(figures.tailPeak, size);
        }
    }
    figures.peak = decibels(peak / 32767.0);
    // An empty sound has a window of 0, and the fixed -180 avoids dividing by it; the value is
    // what decibels gives for silence.
    figures.loudness =
        window == 0 ? -180.0 : decibels(std::sqrt(loudest / static_cast<double>(window)) / 32767.0);
    return figures;
}

// How loud each effect is heard, by what it tells the player: his own shot and hits
// loudest, what the complex does around him next, the alarm urgent by its sweep
// rather than its level, creatures and doors below, the PDA quiet and its typing
// quietest.
struct LoudnessBand {
    const char* name;
    double loudness; // dBFS, within 1 dB
};
// Looked up by name, so the order is free. A new sound needs an entry here, because the test asks
// for as many entries as sounds and for a match for each.
const std::vector<LoudnessBand> kLoudnessBands = {
    {"shot", -15},      {"hit", -15},        {"death", -17},     {"switch", -17},
    {"power-up", -17},  {"explosion", -17},  {"alarm", -18},     {"growl", -19},
    {"door-open", -19}, {"door-close", -19}, {"door-shut", -19}, {"radio", -19},
    {"refused", -23},   {"pda-in", -23},     {"pda-out", -23},   {"key", -27},
};

TEST(SoundGenerator, EverySoundIsShortLoudByItsRoleBelowTheCeilingAndEndsAtZero) {
    const std::vector<mkdata::SynthesisedSound> sounds = mkdata::synthesiseSounds();
    ASSERT_EQ(sounds.size(), kLoudnessBands.size());
    for (const mkdata::SynthesisedSound& sound : sounds) {
        SCOPED_TRACE(sound.name());
        // The names are plain character pointers, so one is made a std::string to compare the text
        // and not the addresses.
        const auto band =
            std::find_if(kLoudnessBands.begin(), kLoudnessBands.end(),
                         [&](const LoudnessBand& b) { return std::string(b.name) == sound.name(); });
        // Ends the test if the sound has no entry, since band is dereferenced below.
        ASSERT_NE(band, kLoudnessBands.end());
        const Loudness figures = measure(sound.samples);
        const std::string name = sound.name();
        // Only the power-up and the alarm may last up to three seconds; the others must stay under
        // one.
        EXPECT_LT(figures.seconds, name == "power-up" || name == "alarm" ? 3.0f : 1.0f);
        EXPECT_GT(figures.seconds, 0.02f);
        // The shot, listed at -15, passes from -16 to -14.
        EXPECT_NEAR(figures.loudness, band->loudness, 1.0);
        // Room above every peak, and none so spiky that it is only a click.
        EXPECT_LE(figures.peak, -1.0);
        // The span from loudness to peak is limited: a key click at -27 dBFS may peak at -7 at
        // most.
        EXPECT_LE(figures.peak - figures.loudness, 20.0);
        // Any step at either end would click each time the effect starts or stops.
        EXPECT_EQ(sound.samples.front(), 0);
        EXPECT_EQ(sound.samples.back(), 0);
        // 1 % of 32767 is 327.67, so 327 is the largest size that passes. Together with the zero
        // last sample this asks for a sound that has died away, not one cut off.
        EXPECT_LT(figures.tailPeak, 328) << "the last 5 ms reach past 1 % of full scale";
    }
}

// The strength of `frequency` Hz in a whole second of samples (Goertzel's sum), of
// a full-scale sine's.
double strengthAt(const std::vector<float>& second, double frequency) {
    // The angle the wanted frequency turns through from one sample to the next. A whole number of
    // hertz fits whole cycles into one second, so other whole frequencies add next to nothing to
    // the result.
    const double w = 2.0 * 3.141592653589793 * frequency / 22050.0;
    double s1 = 0.0;
    double s2 = 0.0;
    for (const float x : second) {
        // Each step needs only the two values before it, so the sum is kept in s1 and s2 without
        // storing a table of sines.
        const double s0 = x + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    // A full-scale sine gives a sum of half the sample count, so 11025 * 2 / 22050 comes out as 1.
    // The max guards the root against a power that rounding has pushed just below zero.
    return std::sqrt(std::max(power, 0.0)) * 2.0 / static_cast<double>(second.size());
}

// A 2 kHz wave has its partials at 2, 4, 6 and 8 kHz at full strength, below the
// top fifth of the band up to the Nyquist frequency of 11.025 kHz; drawn naively,
// its 14, 16 and 18 kHz partials would fold back to 8.05, 6.05 and 4.05 kHz. What
// is left there is the sine fit's own slight distortion.
TEST(SoundKit, SawAndSquareHaveTheirPartialsAndNoAliases) {
    constexpr double kPi = 3.141592653589793;
    struct Case {
        const char* wave;
        float (*shape)(float, float);
        std::vector<double> partials; // of 2, 4, 6 and 8 kHz, as strong as a full-scale sine
    };
    // Partial k of a saw has the strength 2 / (k * pi): about 0.637, 0.318, 0.212 and 0.159. A
    // square has only the odd ones, at 4 / (k * pi): about 1.273 and 0.424, with nothing at 4 and
    // 8 kHz.
    const std::vector<Case> cases = {
        {"saw", mkdata::sawOfTurns, {2.0 / kPi, 1.0 / kPi, 2.0 / (3.0 * kPi), 1.0 / (2.0 * kPi)}},
        {"square", mkdata::squareOfTurns, {4.0 / kPi, 0.0, 4.0 / (3.0 * kPi), 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        std::vector<float> second(22050);
        for (std::size_t i = 0; i < second.size(); ++i) {
            // The phase is counted in turns, not radians: sample 441 stands at 441 * 2000 / 22050
            // = 40 turns. The frequency is passed as well, as the partials that fit below the
            // Nyquist frequency depend on it.
            second[i] = c.shape(static_cast<float>(i) * 2000.0f / 22050.0f, 2000.0f);
        }
        for (std::size_t k = 0; k < c.partials.size(); ++k) {
            EXPECT_NEAR(strengthAt(second, 2000.0 * static_cast<double>(k + 1)), c.partials[k], 0.005)
                << k + 1;
        }
        for (const double alias : {8050.0, 6050.0, 4050.0}) {
            EXPECT_LT(strengthAt(second, alias), 0.003) << alias << " Hz";
        }
        // The wave must swing well to both sides of zero.
        const auto [low, high] = std::minmax_element(second.begin(), second.end());
        EXPECT_GT(*high, 0.5f);
        EXPECT_LT(*low, -0.5f);
    }
}

// The committed WAV files can only be rebuilt byte for byte if two runs give identical samples, so
// they are compared exactly and without a tolerance.
TEST(SoundGenerator, SynthesisesTheSameSamplesEveryTime) {
    const std::vector<mkdata::SynthesisedSound> first = mkdata::synthesiseSounds();
    const std::vector<mkdata::SynthesisedSound> second = mkdata::synthesiseSounds();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].samples, second[i].samples) << first[i].name();
    }
}

TEST(SoundKit, SineStaysWithinItsFitOfTheTrueSine) {
    double worst = 0.0;
    // Covers four turns either side of zero in steps of a thousandth, so negative phases and the
    // wrap from one turn to the next are tested too.
    for (std::int32_t i = -4000; i <= 4000; ++i) {
        const float turns = static_cast<float>(i) / 1000.0f;
        worst = std::max(worst, std::abs(mkdata::sineOfTurns(turns) - std::sin(6.283185307179586 * turns)));
    }
    // An error of 0.002 is about 66 steps of a 16-bit sample.
    EXPECT_LT(worst, 0.002);
}

// The icons are kept under assets/icons and are not among dataFileNames, so the rebuild test of
// the data folder does not cover them.
TEST(DataGenerator, RebuildsTheCommittedIconsByteForByte) {
    test::TempDir out;
    ASSERT_TRUE(mkdata::writeIcons(kSource / "assets", out.path()));
    for (const std::int32_t size : mkdata::kIconSizes) {
        const std::string name = mkdata::iconFileName(size);
        EXPECT_TRUE(test::readFile(out.file(name)) ==
                    test::readFile((kSource / "assets/icons" / name).string()))
            << name
            << " differs from the committed icon; run: build/bin/failsafe-mkdata --icons assets/icons";
    }
}

// Loads the palette and paints the 64-pixel icon, against which the tests hold the other sizes. If
// the palette cannot be read, the ASSERT in SetUp keeps the test body from running.
class DesktopIcon : public ::testing::Test {
protected:
    void SetUp() override {
        std::array<std::uint8_t, kBaseColourCount * 3> baseRgb{};
        ASSERT_TRUE(mkdata::readPalette(kSource / "assets/palette.pal", baseRgb));
        palette = mkdata::gamePalette(baseRgb);
        base = mkdata::paintIcon(palette, kBaseSize);
    }

    // Three bytes a pixel, row by row: at size 64, pixel (2, 1) starts at byte 198. The components
    // come back as 32-bit integers, so they can be added up without wrapping at 256.
    static std::array<std::int32_t, 3> pixel(const std::vector<std::uint8_t>& rgb, std::int32_t size,
                                             std::int32_t x, std::int32_t y) {
        const std::size_t at = static_cast<std::size_t>((y * size + x) * 3);
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }

    std::array<std::int32_t, 3> paletteColour(std::uint8_t index) const {
        return {palette[index * 3u], palette[index * 3u + 1], palette[index * 3u + 2]};
    }

    // The 64-pixel icon's interior, inside its 2-pixel frame and the larger icons' frames.
    static bool insideEveryFrame(std::int32_t x, std::int32_t y) {
        return x >= 2 && y >= 2 && x < kBaseSize - 2 && y < kBaseSize - 2;
    }

    static constexpr std::int32_t kBaseSize = 64;
    std::array<std::uint8_t, 256 * 3> palette{};
    std::vector<std::uint8_t> base;
};

TEST_F(DesktopIcon, EverySizeIsFramedAndShowsThePanelInsideTheFrame) {
    for (const std::int32_t size : mkdata::kIconSizes) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> icon = mkdata::paintIcon(palette, size);
        ASSERT_EQ(icon.size(), static_cast<std::size_t>(size * size * 3));
        // The frame is 2 pixels wide at size 64 and grows with the icon; below 32 the division
        // gives 0, so it is held at 1.
        const std::int32_t frame = std::max(1, size / 32);
        for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size / 2}}) {
            EXPECT_EQ(pixel(icon, size, x, y), paletteColour(mkdata::Yellow)) << x << "," << y;
        }
        // The first pixel inside the frame is plain Grey6 while the centre must be something else,
        // so an icon that is all background fails.
        EXPECT_EQ(pixel(icon, size, frame, frame), paletteColour(mkdata::Grey6));
        EXPECT_NE(pixel(icon, size, size / 2, size / 2), paletteColour(mkdata::Grey6));
    }
}

TEST_F(DesktopIcon, LargerSizesRepeatEachPixelAndSmallerOnesAverageThem) {
    for (const std::int32_t factor : {2, 4}) {
        SCOPED_TRACE(factor);
        const std::int32_t size = kBaseSize * factor;
        const std::vector<std::uint8_t> icon = mkdata::paintIcon(palette, size);
        for (std::int32_t y = 0; y < size; ++y) {
            for (std::int32_t x = 0; x < size; ++x) {
                // Every base pixel becomes a block of factor by factor: at factor 4, columns 8 to
                // 11 all repeat base column 2.
                if (insideEveryFrame(x / factor, y / factor)) {
                    ASSERT_EQ(pixel(icon, size, x, y), pixel(base, kBaseSize, x / factor, y / factor))
                        << x << "," << y;
                }
            }
        }
    }
    const std::vector<std::uint8_t> half = mkdata::paintIcon(palette, kBaseSize / 2);
    // Starts at 1 and stops one short because the 32-pixel icon has a one-pixel frame, which is
    // not compared with an average.
    for (std::int32_t y = 1; y < kBaseSize / 2 - 1; ++y) {
        for (std::int32_t x = 1; x < kBaseSize / 2 - 1; ++x) {
            for (std::size_t c = 0; c < 3; ++c) {
                std::int32_t sum = 0;
                for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                    sum += pixel(base, kBaseSize, 2 * x + dx, 2 * y + dy)[c];
                }
                // Adding 2 before dividing rounds to the nearest value, with halves going up: a
                // sum of 41 gives 10 and a sum of 42 gives 11.
                ASSERT_EQ(pixel(half, kBaseSize / 2, x, y)[c], (sum + 2) / 4) << x << "," << y;
            }
        }
    }
}

// A copy of assets/ that one case spoils before running the generator on it.
// A copy of the assets in a folder of its own, to spoil; each case makes its own.
class AssetsCopy {
public:
    AssetsCopy() {
        std::filesystem::copy(kSource / "assets", assets(), std::filesystem::copy_options::recursive);
    }

    std::filesystem::path assets() const { return folder.path() / "assets"; }

    // Uses the generator's own line reader, so element i here is the line the generator reports as
    // i + 1.
    std::vector<std::string> lines(const char* name) const {
        std::vector<std::string> text;
        EXPECT_TRUE(mkdata::readTextLines(assets() / name, text));
        return text;
    }

    // Replaces the whole file and ends every line with a newline, the last one too. It is const
    // because only the disk changes, which lets the tests hold a const copy.
    void write(const char* name, const std::vector<std::string>& text) const {
        std::string joined;
        for (const std::string& line : text) {
            joined += line + "\n";
        }
        test::writeTextFile((assets() / name).string(), joined);
    }

    // Runs the generator; its one line of complaint.
    std::string failure() const {
        ::testing::internal::CaptureStderr();
        const bool made = mkdata::generateDataFolder(assets(), folder.path() / "out");
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(made);
        // One newline means one complaint: the generator must stop at the first fault and not
        // report others that follow from it.
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        return message;
    }

    test::TempDir folder;
};

// One fault: spoil edits the lines of file in memory, and the test writes them back before running
// the generator.
struct BrokenCase {
    const char* what;
    const char* file;
    std::function<void(std::vector<std::string>&)> spoil;
    const char* expected; // part of the message, after the folder
};

TEST(BrokenAssets, EachFaultNamesTheFileAndLine) {
    const std::vector<BrokenCase> cases = {
        {"short level line", "level.txt", [](auto& t) { t[4].pop_back(); },
         "level.txt:5: line is 127 characters long, expected 128"},
        {"unknown level character", "level.txt", [](auto& t) { t[9][60] = '?'; },
         "level.txt:10: unknown character '?' in column 60"},
        {"missing level line", "level.txt", [](auto& t) { t.pop_back(); },
         "level.txt: 127 lines, expected 128"},
        {"bad legend entry", "level-legend.txt", [](auto& t) { t.insert(t.begin() + 2, "'Q' = lots"); },
         "level-legend.txt:3: a legend entry reads"},
        {"legend entry twice", "level-legend.txt", [](auto& t) { t.push_back("'#' = 255"); },
         "is already in the legend"},
        {"glyph row too short", "font.txt", [](auto& t) { t[6] = "..#"; }, "font.txt:7: glyph 32 row 1"},
        {"glyph out of order", "font.txt", [](auto& t) { t[4] = "glyph 33 !"; },
         "font.txt:5: expected the label line \"glyph 32\""},
        {"palette value too big", "palette.pal", [](auto& t) { t[230] = "300 0 0"; },
         "palette.pal:231: \"300\" is not a colour value from 0 to 255"},
        {"palette too short", "palette.pal", [](auto& t) { t.pop_back(); }, "palette.pal: 768 items"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        const AssetsCopy copy;
        std::vector<std::string> text = copy.lines(c.file);
        c.spoil(text);
        copy.write(c.file, text);
        // Only a part is searched for, because the message also holds the path of a temporary
        // folder that differs from run to run.
        EXPECT_NE(copy.failure().find(c.expected), std::string::npos) << "expected: " << c.expected;
    }
}

// An endless device in place of the font (/dev/urandom) would grow the generator to
// gigabytes.
TEST(BrokenAssets, ASourceThatIsNoRegularFileOrTooLongIsNamed) {
    // Shared cases, each with a function that makes the file at a given path and the message it
    // should lead to; the one for an overlong file is added with the generator's own limit. The
    // wording "4 MB" is spelt out, so it must change along with kMaxSourceBytes.
    std::vector<test::FileCase> cases = test::noRegularFiles();
    cases.push_back(
        test::fileLongerThan(mkdata::kMaxSourceBytes, ": longer than 4 MB, the most a source may be"));
    for (const test::FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const AssetsCopy copy;
        const std::filesystem::path font = copy.assets() / "font.txt";
        c.make(font.string());
        // The whole message is compared here, path, reason and newline, so nothing may come before
        // or after it.
        EXPECT_EQ(copy.failure(), font.string() + c.message + "\n");
    }
}

TEST(BrokenAssets, MissingSourceIsNamed) {
    const AssetsCopy copy;
    std::filesystem::remove(copy.assets() / "font.txt");
    const std::string message = copy.failure();
    // The two parts are looked for separately, which leaves the rest of the wording free.
    EXPECT_NE(message.find("cannot open"), std::string::npos) << message;
    EXPECT_NE(message.find("font.txt"), std::string::npos) << message;
}

} // namespace
} // namespace failsafe
