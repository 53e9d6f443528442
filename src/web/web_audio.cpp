#include "web/web_audio.h"

#include <emscripten.h>

namespace failsafe {

namespace {

// How much of a source fully to one side still reaches the far ear, as on the
// desktop: a Web Audio pan of 0.8 leaves about that.
constexpr float kWidestPan = 0.8f;

// Module.failsafeAudio holds the context, the decoded buffers by effect and the
// count of voices playing; the page's tests read `played` and `decoded`.
// clang-format off
EM_JS(int, webAudioCreate, (int voices), {
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) {
        err("playing without sound: this browser has no Web Audio");
        return 0;
    }
    Module.failsafeAudio = {
        context: new Context(), buffers: [], voices: voices, playing: 0, played: 0, decoded: 0,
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

EM_JS(void, webAudioPlay, (int effect, float pan, float volume), {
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
    const gain = context.createGain();
    gain.gain.value = volume;
    const panner = context.createStereoPanner();
    panner.pan.value = pan;
    source.connect(gain).connect(panner).connect(context.destination);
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
    if (webAudioCreate(kVoices) == 0) {
        return;
    }
    for (int i = 0; i < kSoundEffectCount; ++i) {
        const std::string path = soundFolder + "/" + kSoundEffectNames[static_cast<std::size_t>(i)] + ".wav";
        webAudioLoad(i, path.c_str());
    }
}

void WebAudio::play(SoundEffect effect, float pan, float volume) {
    if (!started) {
        return;
    }
    const float placed = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
    webAudioPlay(static_cast<int>(effect), placed * kWidestPan, volume < 0.0f ? 0.0f : volume);
}

} // namespace failsafe
