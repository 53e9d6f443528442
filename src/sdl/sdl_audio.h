#pragma once

#include "platform/sound_effect.h"
#include "platform/sound_mix.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace failsafe {

// The game's sound effects through SDL_mixer: every effect loaded once, then mixed
// by the shared SoundMixer in SDL_mixer's music hook, each play on a free voice,
// placed by its ear gains. Sound is never needed: without a device, or without an
// effect's file, that much stays silent, with one line on stderr for each thing
// missing.
class SdlAudio {
public:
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
    // An effect asked for on the game's thread, started on the audio thread.
    struct PlayRequest {
        std::int32_t effect = 0;
        EarGains gains{};
        float rate = 1.0f;
    };
    // More than a frame's events can ask for between two mixing buffers.
    static constexpr std::uint32_t kRequestSlots = 64;

    // False with the reason when no device could be opened.
    bool openDevice(std::string& why);
    void loadEffects(const std::string& soundFolder);
    // SDL_mixer's music hook, on the audio thread: starts what was asked for, then
    // mixes one buffer.
    static void mixBuffer(void* self, std::uint8_t* stream, int bytes);
    void startRequested();

    // Each effect's mono samples, taken from the chunk SDL_mixer decoded.
    std::array<std::vector<std::int16_t>, kSoundEffectCount> effects{};
    SoundMixer mixer;
    SoundPacer pacer;
    // One writer (play) and one reader (mixBuffer): each index is moved only by its
    // own side, so the slots between them need no lock.
    std::array<PlayRequest, kRequestSlots> requests{};
    std::atomic<std::uint32_t> requestsWritten{0};
    std::atomic<std::uint32_t> requestsTaken{0};
    bool deviceOpen = false;
    float masterVolume = 1.0f;
};

} // namespace failsafe
