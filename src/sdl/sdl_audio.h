#pragma once

#include "platform/sound_effect.h"

#include <array>
#include <cstdint>
#include <string>

struct Mix_Chunk;

namespace failsafe {

// The game's sound effects through SDL_mixer: every effect loaded once, each play on
// a free channel of kChannels, placed by panning and volume. Sound is never needed:
// without a device, or without an effect's file, that much stays silent, with one
// line on stderr for each thing missing.
class SdlAudio {
public:
    static constexpr std::int32_t kChannels = 16;

    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the device and loads soundFolder/NAME.wav for every effect. volume runs
    // from 0 (the device is not opened) to 100.
    void start(const std::string& soundFolder, std::int32_t volume);
    // Silences and releases everything, before SDL itself is shut down.
    void stop();
    void play(SoundEffect effect, float pan, float volume);

private:
    // False with the reason when no device could be opened.
    bool openDevice(std::string& why);
    void loadEffects(const std::string& soundFolder);

    std::array<Mix_Chunk*, kSoundEffectCount> chunks{};
    bool deviceOpen = false;
    float masterVolume = 1.0f;
};

} // namespace failsafe
