#include "mkdata/mkdata.h"
#include "mkdata/sound_kit.h"
#include "world/vector_math.h"

namespace failsafe::mkdata {

namespace {

// A wave of the given length, one sample a call of voice(t) with t in seconds.
template <typename Voice> Wave render(float seconds, Voice voice) {
    Wave wave(seconds);
    for (std::int32_t i = 0; i < wave.size(); ++i) {
        wave[i] = voice(wave.timeAt(i));
    }
    return wave;
}

// The weapon: a bright zap whose pitch drops away, over a hiss at the muzzle.
Wave synthShot() {
    constexpr float kLength = 0.28f;
    Phase phase;
    Phase sub;
    ResonantFilter hiss;
    Rng rng(101);
    return render(kLength, [&](float t) {
        const float u = t / kLength;
        const float frequency = glide(2400.0f, 180.0f, u * 1.4f);
        const float zap = squareOfTurns(phase.advance(frequency), frequency) * 0.5f +
                          sineOfTurns(sub.advance(frequency * 0.5f)) * 0.5f;
        hiss.process(noise(rng), 3000.0f, 0.6f);
        return zap * strike(t, 0.002f, kLength, 3) + hiss.band() * strike(t, 0.001f, 0.05f, 2) * 1.5f;
    });
}

// A shot landing in flesh: a thump under a resonant squelch that sinks.
Wave synthHit() {
    constexpr float kLength = 0.3f;
    Phase thump;
    ResonantFilter squelch;
    Rng rng(202);
    return render(kLength, [&](float t) {
        const float u = t / kLength;
        squelch.process(noise(rng), glide(1400.0f, 220.0f, u), 0.12f);
        const float body = sineOfTurns(thump.advance(glide(140.0f, 50.0f, u))) * strike(t, 0.003f, 0.18f, 3);
        return squelch.band() * 0.35f * strike(t, 0.004f, kLength, 2) + body;
    });
}

// A creature's voice: a buzzing saw with a rough flutter in its loudness, through a
// throat that closes as the pitch sinks. The growl and the death share it.
struct Throat {
    float startPitch;
    float endPitch;
    float flutter; // Hz of the roughness
    float openCutoff;
    float closedCutoff;
};

Wave synthVoice(const Throat& throat, float length, float attack, std::uint32_t seed) {
    Phase voice;
    Phase roughness;
    ResonantFilter mouth;
    LowPass jitter;
    Rng rng(seed);
    return render(length, [&](float t) {
        const float u = t / length;
        const float wobble = jitter.process(noise(rng), 30.0f) * 40.0f;
        const float pitch =
            (throat.startPitch + (throat.endPitch - throat.startPitch) * u) * (1.0f + wobble * 0.05f);
        const float saw = sawOfTurns(voice.advance(pitch), pitch);
        const float rough = 0.6f + 0.4f * sineOfTurns(roughness.advance(throat.flutter));
        mouth.process(saw * rough + noise(rng) * 0.15f,
                      throat.openCutoff + (throat.closedCutoff - throat.openCutoff) * u, 0.5f);
        return mouth.low() * strike(t, attack, length, 2);
    });
}

Wave synthDeath() {
    return synthVoice({130.0f, 48.0f, 23.0f, 1400.0f, 260.0f}, 0.95f, 0.03f, 303);
}

Wave synthGrowl() {
    return synthVoice({105.0f, 88.0f, 31.0f, 900.0f, 650.0f}, 0.7f, 0.18f, 404);
}

// The door motor: a geared whine over a buzz whose pitch follows the motor's speed,
// rising as the door lifts, falling as it lowers.
Wave synthDoorMotor(float startPitch, float endPitch, std::uint32_t seed) {
    constexpr float kLength = 0.95f;
    Phase motor;
    Phase gears;
    LowPass body;
    LowPass rumble;
    Rng rng(seed);
    return render(kLength, [&](float t) {
        const float pitch = startPitch + (endPitch - startPitch) * (t / kLength);
        const float turns = motor.advance(pitch);
        const float buzz = sawOfTurns(turns, pitch) * 0.7f + squareOfTurns(turns, pitch) * 0.3f;
        const float whine = sineOfTurns(gears.advance(pitch * 7.0f)) * 0.25f;
        const float grit = rumble.process(noise(rng), 300.0f) * 1.2f;
        return (body.process(buzz, 700.0f) + whine + grit) * hold(t, 0.06f, 0.12f, kLength);
    });
}

// The slab landing: a deep thud, a puff of air and a short metal ring.
Wave synthDoorShut() {
    constexpr float kLength = 0.45f;
    Phase thud;
    Phase ringA;
    Phase ringB;
    LowPass puff;
    Rng rng(505);
    return render(kLength, [&](float t) {
        const float u = t / kLength;
        const float low = sineOfTurns(thud.advance(glide(85.0f, 42.0f, u))) * strike(t, 0.002f, kLength, 3);
        const float air = puff.process(noise(rng), 450.0f) * 2.5f * strike(t, 0.001f, 0.06f, 2);
        const float ring = (sineOfTurns(ringA.advance(431.0f)) + sineOfTurns(ringB.advance(697.0f))) * 0.12f *
                           strike(t, 0.001f, 0.2f, 4);
        return low + air + ring;
    });
}

// Two short dull buzzes, two tones beating against each other: "no".
Wave synthRefused() {
    constexpr float kLength = 0.34f;
    Phase a;
    Phase b;
    LowPass tone;
    return render(kLength, [&](float t) {
        const bool first = t < 0.13f;
        const bool second = t >= 0.18f && t < 0.31f;
        const float gate =
            first ? hold(t, 0.005f, 0.01f, 0.13f) : (second ? hold(t - 0.18f, 0.005f, 0.01f, 0.13f) : 0.0f);
        const float buzz =
            squareOfTurns(a.advance(138.0f), 138.0f) + squareOfTurns(b.advance(146.0f), 146.0f);
        return tone.process(buzz, 1800.0f) * gate;
    });
}

// A lever thrown home: a light click as it leaves its catch, then the heavy clunk.
Wave synthSwitch() {
    constexpr float kLength = 0.4f;
    Phase knock;
    ResonantFilter clack;
    Rng rng(606);
    return render(kLength, [&](float t) {
        const float click = t < 0.09f ? strike(t, 0.001f, 0.03f, 3) * 0.5f : 0.0f;
        const float clunk = t >= 0.09f ? strike(t - 0.09f, 0.001f, kLength - 0.09f, 3) : 0.0f;
        clack.process(noise(rng), t < 0.09f ? 2600.0f : 900.0f, 0.3f);
        const float body =
            t >= 0.09f ? sineOfTurns(knock.advance(glide(150.0f, 70.0f, (t - 0.09f) * 4.0f))) : 0.0f;
        return clack.band() * (click + clunk * 0.8f) + body * clunk;
    });
}

// Generators spinning up: a hum of a few harmonics that swells and climbs, with a
// thin whine above it.
Wave synthPowerUp() {
    constexpr float kLength = 2.5f;
    Phase hum;
    Phase whine;
    return render(kLength, [&](float t) {
        const float u = t / kLength;
        const float pitch = 100.0f - 70.0f * fallOff(u * 1.25f, 2);
        const float turns = hum.advance(pitch);
        const float tone = sineOfTurns(turns) + 0.6f * sineOfTurns(turns * 2.0f) +
                           0.35f * sineOfTurns(turns * 3.0f) + 0.2f * sineOfTurns(turns * 5.0f);
        const float high = sineOfTurns(whine.advance(pitch * 12.0f)) * 0.15f * u;
        const float swell = u < 0.7f ? u / 0.7f : 1.0f;
        return (tone + high) * swell * hold(t, 0.01f, 0.3f, kLength);
    });
}

// A message coming in: two clean tones over a breath of static.
Wave synthRadio() {
    constexpr float kLength = 0.42f;
    Phase tone;
    ResonantFilter hiss;
    Rng rng(707);
    return render(kLength, [&](float t) {
        const bool first = t < 0.15f;
        const bool second = t >= 0.2f && t < 0.4f;
        const float pitch = first ? 1100.0f : 1650.0f;
        const float gate =
            first ? hold(t, 0.005f, 0.01f, 0.15f) : (second ? hold(t - 0.2f, 0.005f, 0.02f, 0.2f) : 0.0f);
        hiss.process(noise(rng), 2200.0f, 1.0f);
        return sineOfTurns(tone.advance(pitch)) * gate + hiss.band() * 0.08f * hold(t, 0.01f, 0.05f, kLength);
    });
}

// The PDA sliding in or out: a quick chirp, up for in, down for out.
Wave synthSlide(float startPitch, float endPitch) {
    constexpr float kLength = 0.18f;
    Phase tone;
    return render(kLength, [&](float t) {
        const float u = t / kLength;
        const float pitch = startPitch + (endPitch - startPitch) * u;
        const float turns = tone.advance(pitch);
        return (sineOfTurns(turns) + 0.25f * sineOfTurns(turns * 2.0f)) * strike(t, 0.01f, kLength, 2);
    });
}

// One character typed: a soft, dry tick.
Wave synthKeyTick() {
    constexpr float kLength = 0.035f;
    LowPass smooth;
    Phase ping;
    Rng rng(808);
    return render(kLength, [&](float t) {
        const float n = noise(rng);
        const float bright = n - smooth.process(n, 1500.0f);
        return (bright + sineOfTurns(ping.advance(3100.0f)) * 0.3f) * strike(t, 0.0005f, kLength, 6);
    });
}

// The self-destruct: four whoops of a klaxon.
Wave synthAlarm() {
    constexpr float kLength = 2.8f;
    constexpr float kWhoop = 0.7f;
    Phase tone;
    LowPass soften;
    return render(kLength, [&](float t) {
        const float within = t - static_cast<float>(truncToInt(t / kWhoop)) * kWhoop;
        const float pitch = 480.0f + 640.0f * (within / 0.6f);
        const float gate = within < 0.6f ? hold(within, 0.01f, 0.04f, 0.6f) : 0.0f;
        const float turns = tone.advance(pitch);
        return soften.process(squareOfTurns(turns, pitch) * 0.6f +
                                  sawOfTurns(turns * 2.0f, pitch * 2.0f) * 0.4f,
                              2500.0f) *
               gate;
    });
}

// The complex going up: a roar of noise whose top falls away, a sub-bass drop and
// a crackle of debris.
Wave synthExplosion() {
    constexpr float kLength = 0.98f;
    ResonantFilter roar;
    LowPass deeper;
    Phase sub;
    Rng rng(909);
    return render(kLength, [&](float t) {
        const float u = t / kLength;
        roar.process(noise(rng), glide(2600.0f, 70.0f, u * 1.2f), 0.9f);
        const float body = deeper.process(roar.low(), 900.0f) * 2.0f;
        const float boom = sineOfTurns(sub.advance(glide(60.0f, 28.0f, u))) * 0.8f;
        const float crackle = t < 0.5f && rng.chance(0.004f) ? noise(rng) * 1.5f : 0.0f;
        return (body + boom) * strike(t, 0.004f, kLength, 2) + crackle * fallOff(t * 2.0f, 2);
    });
}

// How loud an effect is by what it tells the player, in decibels of full scale
// (Wave::loudness): his own shot and its hits loudest, then what the complex does
// around him, the creatures and doors he hears coming, and the PDA's chirps and
// ticks quietest, under everything else.
enum class Role : std::int32_t { Own, Event, Alarm, Around, Interface, Tick };

std::int32_t roleLoudness(Role role) {
    switch (role) {
    case Role::Own:
        return -15;
    case Role::Event:
        return -17;
    case Role::Alarm:
        return -18; // urgent by its sweep, not by its level
    case Role::Around:
        return -19;
    case Role::Interface:
        return -23;
    case Role::Tick:
        return -27;
    }
    return -27;
}

struct Recipe {
    SoundEffect effect;
    Wave (*synthesise)();
    Role role;
};

Wave synthDoorOpen() {
    return synthDoorMotor(70.0f, 135.0f, 1001);
}
Wave synthDoorClose() {
    return synthDoorMotor(135.0f, 70.0f, 1002);
}
Wave synthPdaIn() {
    return synthSlide(600.0f, 1800.0f);
}
Wave synthPdaOut() {
    return synthSlide(1800.0f, 600.0f);
}

constexpr Recipe kRecipes[kSoundEffectCount] = {
    {SoundEffect::Shot, synthShot, Role::Own},
    {SoundEffect::Hit, synthHit, Role::Own},
    {SoundEffect::Death, synthDeath, Role::Event},
    {SoundEffect::Growl, synthGrowl, Role::Around},
    {SoundEffect::DoorOpen, synthDoorOpen, Role::Around},
    {SoundEffect::DoorClose, synthDoorClose, Role::Around},
    {SoundEffect::DoorShut, synthDoorShut, Role::Around},
    {SoundEffect::Refused, synthRefused, Role::Interface},
    {SoundEffect::Switch, synthSwitch, Role::Event},
    {SoundEffect::PowerUp, synthPowerUp, Role::Event},
    {SoundEffect::Radio, synthRadio, Role::Around},
    {SoundEffect::PdaIn, synthPdaIn, Role::Interface},
    {SoundEffect::PdaOut, synthPdaOut, Role::Interface},
    {SoundEffect::KeyTick, synthKeyTick, Role::Tick},
    {SoundEffect::Alarm, synthAlarm, Role::Alarm},
    {SoundEffect::Explosion, synthExplosion, Role::Event},
};

} // namespace

std::vector<SynthesisedSound> synthesiseSounds() {
    std::vector<SynthesisedSound> sounds;
    for (const Recipe& recipe : kRecipes) {
        sounds.push_back({recipe.effect, recipe.synthesise().toPcm(fromDecibels(roleLoudness(recipe.role)))});
    }
    return sounds;
}

} // namespace failsafe::mkdata
