#include "web/web_audio.h"

#include <array>
#include <emscripten.h>

namespace failsafe {

namespace {

// Points of the limiter's curve across the shaper's input of -1 to 1, which is the
// sum over kLargestSum: fine enough that the shaper's straight lines between them
// stay within a 16-bit step of softLimit.
constexpr int kLimiterPoints = 4097;

// Module.failsafeAudio holds the context, the bus every voice feeds, the decoded
// buffers by effect and the count of voices playing; the page's tests read `played`
// and `decoded`.
// clang-format off
EM_JS(int, webAudioCreate, (int voices, const float* curve, int points, float inputGain), {
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) {
        err("playing without sound: this browser has no Web Audio");
        return 0;
    }
    const context = new Context();
    // The shaper reads -1 to 1 and holds its ends beyond; scaled down by the largest
    // sum the voices can make, no sum goes past them.
    const bus = context.createGain();
    bus.gain.value = inputGain;
    const limiter = context.createWaveShaper();
    limiter.curve = HEAPF32.slice(curve >> 2, (curve >> 2) + points);
    bus.connect(limiter).connect(context.destination);
    Module.failsafeAudio = {
        context: context, bus: bus, limiter: limiter, buffers: [], voices: voices, playing: 0, played: 0, decoded: 0,
    };
    return 1;
});

EM_JS(void, webAudioLoad, (int effect, const char* pathText), {
    const audio = Module.failsafeAudio;
    const path = UTF8ToString(pathText);
    let bytes;
    try {
        bytes = FS.readFile(path);
    } catch (error) {
        err("cannot open " + path + ": No such file or directory; that effect stays silent");
        return;
    }
    // decodeAudioData takes the ArrayBuffer for itself, so it gets a copy.
    audio.context.decodeAudioData(bytes.slice().buffer).then(
        function(buffer) {
            audio.buffers[effect] = buffer;
            audio.decoded += 1;
        },
        function() {
            err("cannot load " + path + ": not a sound file this browser can read; that effect stays silent");
        });
});

EM_JS(void, webAudioPlay, (int effect, float left, float right, float rate), {
    const audio = Module.failsafeAudio;
    const buffer = audio.buffers[effect];
    if (!buffer || audio.playing >= audio.voices) {
        return;
    }
    const context = audio.context;
    // Browsers keep a page's audio suspended until the player has clicked; the
    // click that takes the mouse lets it run.
    if (context.state === "suspended") {
        context.resume();
    }
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.playbackRate.value = rate;
    const ears = context.createChannelMerger(2);
    [left, right].forEach(function(level, ear) {
        const gain = context.createGain();
        gain.gain.value = level;
        source.connect(gain).connect(ears, 0, ear);
    });
    ears.connect(audio.bus);
    audio.playing += 1;
    audio.played += 1;
    source.onended = function() { audio.playing -= 1; };
    source.start();
});
// clang-format on

} // namespace

void WebAudio::start(const std::string& soundFolder) {
    if (started) {
        return;
    }
    started = true;
    std::array<float, kLimiterPoints> curve{};
    for (int i = 0; i < kLimiterPoints; ++i) {
        const float input =
            static_cast<float>(2 * i - (kLimiterPoints - 1)) / static_cast<float>(kLimiterPoints - 1);
        curve[static_cast<std::size_t>(i)] = softLimit(input * kLargestSum);
    }
    if (webAudioCreate(kSoundVoices, curve.data(), kLimiterPoints, 1.0f / kLargestSum) == 0) {
        return;
    }
    for (int i = 0; i < kSoundEffectCount; ++i) {
        const std::string path = soundFolder + "/" + soundFileName(static_cast<SoundEffect>(i));
        webAudioLoad(i, path.c_str());
    }
}

void WebAudio::play(SoundEffect effect, float pan, float volume) {
    if (!started) {
        return;
    }
    float rate = 1.0f;
    if (!pacer.admit(effect, emscripten_get_now() / 1000.0, rate)) {
        return;
    }
    const EarGains gains = voiceGains(pan, volume);
    webAudioPlay(static_cast<int>(effect), gains.left, gains.right, rate);
}

} // namespace failsafe
