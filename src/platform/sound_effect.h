#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace failsafe {

// The game's sound effects. Each is data/sounds/NAME.wav: 16-bit mono PCM at
// kSoundSampleRate, NAME from soundEffectName.
enum class SoundEffect : std::int32_t {
    Shot,
    Hit,
    Death,
    Growl,
    DoorOpen,
    DoorClose,
    DoorShut,
    Refused,
    Switch,
    PowerUp,
    Radio,
    PdaIn,
    PdaOut,
    KeyTick,
    Alarm,
    Explosion,
};
inline constexpr std::int32_t kSoundEffectCount = 16;
inline constexpr std::int32_t kSoundSampleRate = 22050;

// Indexed by the enumerator's value, so both lists keep one order: KeyTick is 13 and finds "key".
inline constexpr std::array<const char*, kSoundEffectCount> kSoundEffectNames = {
    "shot",   "hit",      "death", "growl",  "door-open", "door-close", "door-shut", "refused",
    "switch", "power-up", "radio", "pda-in", "pda-out",   "key",        "alarm",     "explosion",
};

inline const char* soundEffectName(SoundEffect effect) {
    return kSoundEffectNames[static_cast<std::size_t>(effect)];
}

// The effects' folder inside the data folder, and each effect's file in it.
inline constexpr const char* kSoundFolderName = "sounds";
inline std::string soundFileName(SoundEffect effect) {
    return std::string(soundEffectName(effect)) + ".wav";
}

} // namespace failsafe
