#pragma once

#include "platform/sound_effect.h"
#include "platform/sound_mix.h"

#include <string>

namespace failsafe {

// The game's sound effects in a browser, through Web Audio: every effect decoded
// once from the page's file system, each play through a gain for each ear, all
// through one shaper that is the shared soft limiter, at most kSoundVoices at a time
// and paced as on the desktop. As there, sound is never needed: without Web Audio,
// or without an effect's file, that much stays silent with one console line for
// each thing missing.
class WebAudio {
public:
    // Makes the audio context and starts decoding soundFolder/NAME.wav for every
    // effect; an effect is heard from the first play after its decoding ends.
    void start(const std::string& soundFolder);
    void play(SoundEffect effect, float pan, float volume);

private:
    SoundPacer pacer;
    bool started = false;
};

} // namespace failsafe
