#pragma once
// The program's recorded sounds: "WAVE" resources carried in the executable,
// played by name. (Program units reach this through forms/Platform.h.)
#include "forms/Wave.h"

#include <memory>
#include <string_view>

// Flags of PlayResourceSound. The values are the desktop multimedia call's,
// so a backend built on it passes them on unchanged.
// Plays synchronously. This backend never blocks: a synchronous request is
// played like an asynchronous one.
inline constexpr unsigned sndSync = 0x0000;
// Returns as soon as playing has started.
inline constexpr unsigned sndAsync = 0x0001;
// Play no default sound when the named one cannot be played. There is no
// default sound on this backend, so a failure is always silent.
inline constexpr unsigned sndNoDefault = 0x0002;

// Plays the named "WAVE" resource from its first sample, replacing any sound
// still playing; returns at once. Returns false, and leaves any current
// sound alone, when the resource is missing, is not a playable 16-bit PCM
// WAVE, or there is no audio device. Never throws. Call from the GUI thread.
bool PlayResourceSound(std::string_view name, unsigned flags);
// Stops whatever the program is playing; harmless when nothing plays.
void StopSound();

// Where parsed sound goes. The default sends it to the audio device; tests
// install their own to see what would be heard.
class TSoundOutput {
public:
    virtual ~TSoundOutput() = default;
    // Plays pcm from its first sample, replacing whatever was playing.
    // Returns false when it cannot be heard (no audio device).
    virtual bool Play(std::shared_ptr<const TWavePcm> pcm) = 0;
    // Silences the output; harmless when nothing plays.
    virtual void Stop() = 0;
};

// Replaces the output; nullptr restores the default audio device output
// (created on first use, so a program that plays nothing never opens audio).
void SetSoundOutput(std::unique_ptr<TSoundOutput> output);
