#include "sdl/sdl_audio.h"

#include "platform/data_folder.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace failsafe {

namespace {

// Samples per mixing buffer: about 23 ms at the effects' own rate, short enough that
// a shot is heard with the flash.
constexpr int kMixBufferSamples = 512;
// How much of a source fully to one side still reaches the far ear.
constexpr float kFarEar = 0.2f;

Uint8 earLevel(float awayFromEar) {
    const float level = 1.0f - (1.0f - kFarEar) * std::clamp(awayFromEar, 0.0f, 1.0f);
    return static_cast<Uint8>(level * 255.0f + 0.5f);
}

// Sound libraries below SDL (ALSA without a sound card, for one) write their own
// complaints while SDL looks for a device; the game says what matters in one line.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int sink = open("/dev/null", O_WRONLY);
        if (saved >= 0 && sink >= 0) {
            dup2(sink, STDERR_FILENO);
        }
        if (sink >= 0) {
            close(sink);
        }
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved = -1;
};

// The effects are a few tens of kilobytes each.
constexpr std::size_t kMaxEffectBytes = std::size_t{16} << 20;

// Read as every data file is, so that a FIFO or a directory in an effect's place is
// refused at once instead of hanging the start, then decoded from memory.
Mix_Chunk* loadEffect(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!readFileStart(path, bytes, kMaxEffectBytes + 1, why)) {
        std::fprintf(stderr, "%s; that effect stays silent\n", why.c_str());
        return nullptr;
    }
    if (bytes.size() > kMaxEffectBytes) {
        std::fprintf(stderr, "%s: longer than %zu MB; that effect stays silent\n", path.c_str(),
                     kMaxEffectBytes >> 20);
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (chunk == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s; that effect stays silent\n", path.c_str(), Mix_GetError());
    }
    return chunk;
}

} // namespace

SdlAudio::~SdlAudio() {
    stop();
}

void SdlAudio::start(const std::string& soundFolder, std::int32_t volume) {
    if (deviceOpen || volume <= 0) {
        return;
    }
    masterVolume = static_cast<float>(std::min(volume, 100)) / 100.0f;
    std::string why;
    if (!openDevice(why)) {
        std::fprintf(stderr, "playing without sound: %s\n", why.c_str());
        return;
    }
    loadEffects(soundFolder);
}

bool SdlAudio::openDevice(std::string& why) {
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("cannot start the audio: ") + SDL_GetError();
        return false;
    }
    // The dummy driver opens but goes nowhere; say so rather than mix for nobody.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver != nullptr && std::strcmp(driver, "dummy") == 0) {
        why = "the audio driver is SDL's dummy driver";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (Mix_OpenAudio(kSoundSampleRate, AUDIO_S16SYS, 2, kMixBufferSamples) != 0) {
        why = std::string("cannot open the audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    deviceOpen = true;
    return true;
}

void SdlAudio::loadEffects(const std::string& soundFolder) {
    for (std::int32_t i = 0; i < kSoundEffectCount; ++i) {
        const std::string path = soundFolder + "/" + kSoundEffectNames[static_cast<std::size_t>(i)] + ".wav";
        chunks[static_cast<std::size_t>(i)] = loadEffect(path);
    }
}

void SdlAudio::stop() {
    if (!deviceOpen) {
        return;
    }
    Mix_HaltChannel(-1);
    for (Mix_Chunk*& chunk : chunks) {
        if (chunk != nullptr) {
            Mix_FreeChunk(chunk);
            chunk = nullptr;
        }
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

void SdlAudio::play(SoundEffect effect, float pan, float volume) {
    const std::size_t index = static_cast<std::size_t>(effect);
    if (!deviceOpen || index >= chunks.size() || chunks[index] == nullptr) {
        return;
    }
    // With every channel busy the effect is dropped: the ones playing are as recent.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        return;
    }
    // Placed before it starts, so that no buffer of it plays where the last one was.
    const float loudness = std::clamp(volume, 0.0f, 1.0f) * masterVolume;
    Mix_Volume(channel, static_cast<int>(loudness * MIX_MAX_VOLUME + 0.5f));
    Mix_SetPanning(channel, earLevel(pan), earLevel(-pan));
    Mix_PlayChannel(channel, chunks[index], 0);
}

} // namespace failsafe
