#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace failsafe {

// What a sound effect may be before a decoder is handed it. A decoder trusts the
// header: a rate of 1 Hz or a length of hours makes it convert into gigabytes, or
// overflow on the way.
inline constexpr std::int32_t kMinWavRate = 8000;
inline constexpr std::int32_t kMaxWavRate = 48000;
inline constexpr std::int32_t kMaxWavSeconds = 10;

struct WavFormat {
    std::int32_t channels = 0;
    std::int32_t bitsPerSample = 0;
    std::int32_t rate = 0;
    std::size_t frames = 0; // sample frames the data holds
};

// True when bytes are a RIFF WAVE file of PCM, 1 or 2 channels of 8 or 16 bits, at
// kMinWavRate to kMaxWavRate, playing at most kMaxWavSeconds; otherwise false with
// why ("empty file", "24 bits a sample, not 8 or 16"), for a line that names the file.
bool checkWavHeader(const std::uint8_t* bytes, std::size_t size, WavFormat& format, std::string& why);

} // namespace failsafe
