#include "sdl/sdl_audio.h"

#include "platform/data_folder.h"
#include "platform/wav_header.h"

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
// The mixer writes 16-bit stereo at the effects' own rate; SDL converts it for the
// device if that wants another form.
constexpr int kMixChannels = 2;
constexpr int kBytesPerFrame = kMixChannels * 2;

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
    // SDL_mixer believes the header: checked first, a lying one is refused here.
    WavFormat format;
    if (!checkWavHeader(bytes.data(), bytes.size(), format, why)) {
        std::fprintf(stderr, "%s: %s; that effect stays silent\n", path.c_str(), why.c_str());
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
    // No changes allowed: the chunks are decoded to exactly the form the mixer reads.
    if (Mix_OpenAudioDevice(kSoundSampleRate, AUDIO_S16SYS, kMixChannels, kMixBufferSamples, nullptr, 0) !=
        0) {
        why = std::string("cannot open the audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate != kSoundSampleRate || format != AUDIO_S16SYS ||
        channels != kMixChannels) {
        why = "the audio device did not open as 16-bit stereo at " + std::to_string(kSoundSampleRate) + " Hz";
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    deviceOpen = true;
    return true;
}

void SdlAudio::loadEffects(const std::string& soundFolder) {
    for (std::int32_t i = 0; i < kSoundEffectCount; ++i) {
        const std::string path = soundFolder + "/" + soundFileName(static_cast<SoundEffect>(i));
        Mix_Chunk* chunk = loadEffect(path);
        if (chunk == nullptr) {
            continue;
        }
        // Decoded to the device's stereo, both sides alike: the mixer wants one.
        std::vector<std::int16_t>& mono = effects[static_cast<std::size_t>(i)];
        mono.resize(chunk->alen / kBytesPerFrame);
        const std::uint8_t* frames = chunk->abuf;
        for (std::size_t frame = 0; frame < mono.size(); ++frame) {
            std::memcpy(&mono[frame], frames + frame * kBytesPerFrame, sizeof(std::int16_t));
        }
        Mix_FreeChunk(chunk);
    }
    Mix_HookMusic(mixBuffer, this);
}

void SdlAudio::stop() {
    if (!deviceOpen) {
        return;
    }
    // Once the hook is gone the audio thread reads no effect any more.
    Mix_HookMusic(nullptr, nullptr);
    mixer.stopAll();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    for (std::vector<std::int16_t>& samples : effects) {
        samples.clear();
    }
    deviceOpen = false;
}

void SdlAudio::play(SoundEffect effect, float pan, float volume) {
    const std::size_t index = static_cast<std::size_t>(effect);
    if (!deviceOpen || index >= effects.size() || effects[index].empty()) {
        return;
    }
    const double seconds =
        static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    float rate = 1.0f;
    if (!pacer.admit(effect, seconds, rate)) {
        return;
    }
    const std::uint32_t written = requestsWritten.load(std::memory_order_relaxed);
    if (written - requestsTaken.load(std::memory_order_acquire) >= kRequestSlots) {
        return; // the audio thread has fallen behind; this effect is dropped
    }
    requests[written % kRequestSlots] = {static_cast<std::int32_t>(effect),
                                         voiceGains(pan, std::clamp(volume, 0.0f, 1.0f) * masterVolume),
                                         rate};
    requestsWritten.store(written + 1, std::memory_order_release);
}

void SdlAudio::startRequested() {
    const std::uint32_t written = requestsWritten.load(std::memory_order_acquire);
    std::uint32_t taken = requestsTaken.load(std::memory_order_relaxed);
    for (; taken != written; ++taken) {
        const PlayRequest& request = requests[taken % kRequestSlots];
        const std::vector<std::int16_t>& samples = effects[static_cast<std::size_t>(request.effect)];
        // With every voice busy the effect is dropped: the ones playing are as recent.
        mixer.start(samples.data(), static_cast<std::int32_t>(samples.size()), request.gains, request.rate);
    }
    requestsTaken.store(taken, std::memory_order_release);
}

void SdlAudio::mixBuffer(void* self, std::uint8_t* stream, int bytes) {
    SdlAudio& audio = *static_cast<SdlAudio*>(self);
    audio.startRequested();
    std::int16_t frames[kMixBufferSamples * kMixChannels];
    for (int done = 0; done < bytes / kBytesPerFrame;) {
        const int count = std::min(kMixBufferSamples, bytes / kBytesPerFrame - done);
        audio.mixer.mix(frames, count);
        std::memcpy(stream + done * kBytesPerFrame, frames, static_cast<std::size_t>(count) * kBytesPerFrame);
        done += count;
    }
}

} // namespace failsafe
