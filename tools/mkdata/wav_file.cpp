/*
 * Packs 16-bit samples into a WAV file in memory: a 44-byte header written field by field, then
 * the samples, with every number in little-endian order.
 */
#include "mkdata/mkdata.h"
#include "platform/sound_effect.h"

namespace failsafe::mkdata {

namespace {

// Shifting gives the same bytes on any host: 0x1234 with width 2 is stored as 0x34, 0x12.
void putLittle(std::vector<std::uint8_t>& bytes, std::uint32_t value, std::int32_t width) {
    for (std::int32_t i = 0; i < width; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void putTag(std::vector<std::uint8_t>& bytes, const char* tag) {
    for (std::int32_t i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

} // namespace

// RIFF WAVE with one "fmt " chunk (PCM, mono, 16 bits) and one "data" chunk, the
// plainest form that every reader takes.
std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples) {
    constexpr std::uint32_t kBytesPerSample = 2;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size()) * kBytesPerSample;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    putTag(bytes, "RIFF");
    // This size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36. With 100 samples it is 236, in a file of 244 bytes.
    putLittle(bytes, 36 + dataBytes, 4);
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    putLittle(bytes, 16, 4);
    putLittle(bytes, 1, 2); // PCM
    putLittle(bytes, 1, 2); // channels
    putLittle(bytes, kSoundSampleRate, 4);
    putLittle(bytes, kSoundSampleRate * kBytesPerSample, 4);
    putLittle(bytes, kBytesPerSample, 2);
    putLittle(bytes, 16, 2);
    putTag(bytes, "data");
    putLittle(bytes, dataBytes, 4);
    for (const std::int16_t sample : samples) {
        putLittle(bytes, static_cast<std::uint16_t>(sample), 2);
    }
    return bytes;
}

} // namespace failsafe::mkdata
