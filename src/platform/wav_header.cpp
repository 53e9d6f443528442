/*
 * Decides from the raw bytes alone whether a sound file is one the game plays, and fills in its
 * format on the way. After the 12-byte RIFF header it walks the chunks in file order, skipping
 * unknown ones, until the data chunk settles the answer. The fmt chunk has to come before the
 * data, since its channels and bits turn the data's byte length into frames and its rate turns
 * frames into seconds. The first failure ends the walk with its reason in why.
 */
#include "platform/wav_header.h"

#include <algorithm>
#include <cstring>

namespace failsafe {

namespace {

constexpr std::size_t kRiffHeaderBytes = 12;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kPcmFormatBytes = 16;
constexpr std::uint16_t kPcmFormatTag = 1;

// Each byte is widened before its shift: a top byte of 128 or more shifted by 24 would not fit a
// signed int.
std::uint32_t littleEndian32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint16_t littleEndian16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

bool isTag(const std::uint8_t* at, const char* tag) {
    return std::memcmp(at, tag, 4) == 0;
}

// The fmt chunk's fields, each against what the game plays.
bool readFormat(const std::uint8_t* chunk, std::size_t size, WavFormat& format, std::string& why) {
    if (size < kPcmFormatBytes) {
        why = "a format chunk of " + std::to_string(size) + " bytes, too short";
        return false;
    }
    const std::uint16_t tag = littleEndian16(chunk);
    format.channels = littleEndian16(chunk + 2);
    // Capped while still unsigned, so a rate of 2^31 or more stays positive and is refused as too
    // high instead of turning negative.
    format.rate = static_cast<std::int32_t>(std::min<std::uint32_t>(littleEndian32(chunk + 4), INT32_MAX));
    const std::uint16_t blockAlign = littleEndian16(chunk + 12);
    format.bitsPerSample = littleEndian16(chunk + 14);
    if (tag != kPcmFormatTag) {
        why = "format " + std::to_string(tag) + ", not PCM (1)";
    } else if (format.channels != 1 && format.channels != 2) {
        why = std::to_string(format.channels) + " channels, not 1 or 2";
    } else if (format.bitsPerSample != 8 && format.bitsPerSample != 16) {
        why = std::to_string(format.bitsPerSample) + " bits a sample, not 8 or 16";
    } else if (format.rate < kMinWavRate || format.rate > kMaxWavRate) {
        why = std::to_string(format.rate) + " Hz, not from " + std::to_string(kMinWavRate) + " to " +
              std::to_string(kMaxWavRate);
    } else if (blockAlign != format.channels * format.bitsPerSample / 8) {
        why = "blocks of " + std::to_string(blockAlign) + " bytes for " + std::to_string(format.channels) +
              " channels of " + std::to_string(format.bitsPerSample) + " bits";
    }
    return why.empty();
}

} // namespace

bool checkWavHeader(const std::uint8_t* bytes, std::size_t size, WavFormat& format, std::string& why) {
    format = WavFormat{};
    why.clear();
    if (size == 0) {
        why = "empty file";
        return false;
    }
    if (size < kRiffHeaderBytes || !isTag(bytes, "RIFF") || !isTag(bytes + 8, "WAVE")) {
        why = "not a RIFF WAVE file";
        return false;
    }
    bool formatRead = false;
    std::size_t at = kRiffHeaderBytes;
    // Relies on at never passing size, as the unsigned difference would wrap to a huge number.
    while (size - at >= kChunkHeaderBytes) {
        const std::uint8_t* chunk = bytes + at + kChunkHeaderBytes;
        const std::size_t left = size - at - kChunkHeaderBytes;
        // A length past the end of the file is cut to what is there, as decoders read it.
        const std::size_t length = std::min<std::size_t>(littleEndian32(bytes + at + 4), left);
        if (isTag(bytes + at, "fmt ")) {
            if (!readFormat(chunk, length, format, why)) {
                return false;
            }
            formatRead = true;
        } else if (isTag(bytes + at, "data")) {
            if (!formatRead) {
                why = "sound data before its format";
                return false;
            }
            // Whole frames only: 10 bytes of 16-bit stereo give 10 / 4 = 2 frames, and the odd 2
            // bytes are not counted.
            format.frames = length / static_cast<std::size_t>(format.channels * format.bitsPerSample / 8);
            if (format.frames > static_cast<std::size_t>(format.rate) * kMaxWavSeconds) {
                why = std::to_string(format.frames / static_cast<std::size_t>(format.rate)) +
                      " seconds long, more than " + std::to_string(kMaxWavSeconds);
                return false;
            }
            return true;
        }
        // Chunks are padded to an even length.
        at += kChunkHeaderBytes + length + (length & 1);
        // Only the padding byte can lead past the end: an odd last chunk of 3 bytes in a 23-byte
        // file moves at from 12 to 24.
        if (at > size) {
            break;
        }
    }
    why = formatRead ? "no sound data" : "no format chunk";
    return false;
}

} // namespace failsafe
