/*
 * Checks which WAV files are accepted and what reason is given for a refusal. Most files are built
 * in memory: a WavSpec states the header's fields independently of each other, and wavFile turns
 * it into bytes, so that one field at a time can be made wrong. Further cases cut a good file
 * short, and the last test reads the effects the game ships.
 */
#include "platform/data_folder.h"
#include "platform/sound_effect.h"
#include "platform/wav_header.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace failsafe {
namespace {

// The fields of a WAV file as its header states them, whatever the data holds.
struct WavSpec {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    std::int32_t blockAlign = -1; // -1: what channels and bits make
    std::uint32_t dataBytes = 4410;
    std::uint32_t statedDataBytes = 0; // 0: dataBytes
    bool extraChunk = false;
    bool dataFirst = false;
};

// Low byte first, as WAV stores its numbers; bits above the sixteenth are dropped. 22050 is 0x5622
// and becomes 0x22, 0x56.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

std::vector<std::uint8_t> wavFile(const WavSpec& spec) {
    std::vector<std::uint8_t> fmt;
    // Bytes a frame: 2 channels of 16 bits make 4. A blockAlign given in the spec is written as it
    // is, so it may contradict channels and bits.
    const std::uint32_t align =
        spec.blockAlign >= 0 ? static_cast<std::uint32_t>(spec.blockAlign) : spec.channels * spec.bits / 8u;
    put16(fmt, spec.tag);
    put16(fmt, spec.channels);
    put32(fmt, spec.rate);
    put32(fmt, spec.rate * align);
    put16(fmt, align);
    put16(fmt, spec.bits);
    std::vector<std::uint8_t> chunks;
    const auto addFormat = [&] {
        putTag(chunks, "fmt ");
        put32(chunks, static_cast<std::uint32_t>(fmt.size()));
        chunks.insert(chunks.end(), fmt.begin(), fmt.end());
    };
    const auto addData = [&] {
        putTag(chunks, "data");
        // The length stated may be larger than the bytes that follow, which makes a file that ends
        // too early.
        put32(chunks, spec.statedDataBytes != 0 ? spec.statedDataBytes : spec.dataBytes);
        chunks.resize(chunks.size() + spec.dataBytes, 0);
    };
    if (!spec.dataFirst) {
        addFormat();
    }
    if (spec.extraChunk) {
        // An odd length, padded: the next chunk starts a byte later.
        putTag(chunks, "LIST");
        // The stated 3 leaves out the padding byte, so a reader that skips just 3 lands on that 0
        // instead of on the next tag.
        put32(chunks, 3);
        chunks.insert(chunks.end(), {'a', 'b', 'c', 0});
    }
    addData();
    if (spec.dataFirst) {
        addFormat();
    }
    std::vector<std::uint8_t> file;
    file.reserve(chunks.size() + 12);
    putTag(file, "RIFF");
    // The size counts what comes after it: the 4 bytes of the WAVE tag and the chunks, not the 8
    // bytes before.
    put32(file, static_cast<std::uint32_t>(chunks.size() + 4));
    putTag(file, "WAVE");
    file.insert(file.end(), chunks.begin(), chunks.end());
    return file;
}

TEST(WavHeader, TakesWhatTheMixerPlaysSafelyAndSaysWhyNotOtherwise) {
    struct Case {
        const char* name;
        WavSpec spec;
        const char* why; // empty: accepted
    };
    // Where several things are wrong, the text shows which is told first: 1 Hz is refused for its
    // rate, though 500,000 frames would be far too long as well, and floats for their format, not
    // their 32 bits. The longest length is itself accepted: 160,000 bytes are 80,000 frames of 2
    // bytes, 10 seconds at 8000 Hz. A rate of 0xffffffff is reported as 2147483647, the largest
    // signed 32-bit value.
    const std::vector<Case> cases = {
        {"16-bit mono at 22050 Hz", {}, ""},
        {"8-bit stereo at 8000 Hz", {.channels = 2, .rate = 8000, .bits = 8}, ""},
        {"16-bit stereo at 48000 Hz", {.channels = 2, .rate = 48000}, ""},
        {"a padded chunk before the data", {.extraChunk = true}, ""},
        {"exactly the longest", {.rate = 8000, .dataBytes = 8000 * 2 * 10}, ""},
        {"a data length past the end is cut to the file", {.statedDataBytes = 0xffffffffu}, ""},
        {"1 Hz, which overflows the mixer's conversion",
         {.rate = 1, .dataBytes = 1'000'000},
         "1 Hz, not from 8000 to 48000"},
        {"above 48000 Hz", {.rate = 96000}, "96000 Hz, not from 8000 to 48000"},
        {"just below 8000 Hz", {.rate = 7999}, "7999 Hz, not from 8000 to 48000"},
        {"a rate past 2^31", {.rate = 0xffffffffu}, "2147483647 Hz, not from 8000 to 48000"},
        {"IEEE floats", {.tag = 3, .bits = 32}, "format 3, not PCM (1)"},
        {"no channels", {.channels = 0}, "0 channels, not 1 or 2"},
        {"six channels", {.channels = 6}, "6 channels, not 1 or 2"},
        {"24 bits", {.bits = 24}, "24 bits a sample, not 8 or 16"},
        {"a block size the samples do not make",
         {.blockAlign = 3},
         "blocks of 3 bytes for 1 channels of 16 bits"},
        {"longer than the bound",
         {.rate = 8000, .dataBytes = 8000 * 2 * 11},
         "11 seconds long, more than 10"},
        {"the data before its format", {.dataFirst = true}, "sound data before its format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = wavFile(c.spec);
        WavFormat format;
        std::string why;
        EXPECT_EQ(checkWavHeader(file.data(), file.size(), format, why), std::string(c.why).empty());
        EXPECT_EQ(why, c.why);
    }
}

TEST(WavHeader, RefusesWhatIsNoWaveFile) {
    const std::vector<std::uint8_t> wave = wavFile({});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* why;
    };
    // The cuts follow wavFile's layout: 12 bytes of RIFF header, then a format chunk with 8 bytes
    // of tag and length and 16 of fields, so the fields start at 20 and the data chunk at 36. A
    // cut at 24 leaves 4 bytes of fields, and that is the length reported, not the 16 stated.
    const std::vector<Case> cases = {
        {"empty", {}, "empty file"},
        {"text", {'R', 'I', 'F', 'F', ',', ' ', 'b', 'u', 't'}, "not a RIFF WAVE file"},
        {"the RIFF header alone", {wave.begin(), wave.begin() + 12}, "no format chunk"},
        {"cut inside the format chunk",
         {wave.begin(), wave.begin() + 24},
         "a format chunk of 4 bytes, too short"},
        {"cut before the data chunk", {wave.begin(), wave.begin() + 36}, "no sound data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavFormat format;
        std::string why;
        EXPECT_FALSE(checkWavHeader(c.bytes.data(), c.bytes.size(), format, why));
        EXPECT_EQ(why, c.why);
    }
}

TEST(WavHeader, TakesEveryEffectTheGameShips) {
    for (const char* name : kSoundEffectNames) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(readFileStart(std::string(FAILSAFE_SOURCE_DIR "/data/sounds/") + name + ".wav", bytes,
                                  std::size_t{1} << 24));
        WavFormat format;
        std::string why;
        EXPECT_TRUE(checkWavHeader(bytes.data(), bytes.size(), format, why)) << why;
        // Narrower than checkWavHeader, which also accepts other rates and stereo.
        EXPECT_EQ(format.rate, kSoundSampleRate);
        EXPECT_EQ(format.channels, 1);
        EXPECT_GT(format.frames, 0u);
    }
}

} // namespace
} // namespace failsafe
