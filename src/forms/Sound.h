#pragma once
// The program's recorded sounds: "WAVE" resources carried in the executable,
// played by name. (Program units reach this through forms/Platform.h.)
#include <string_view>

// Flags of PlayResourceSound. The values are the desktop multimedia call's,
// so a backend built on it passes them on unchanged.
// Plays synchronously. The Qt backend never blocks: a synchronous request
// is played like an asynchronous one.
inline constexpr unsigned sndSync = 0x0000;
// Returns as soon as playing has started.
inline constexpr unsigned sndAsync = 0x0001;
// Play no default sound when the named one cannot be played. The Qt backend
// has no default sound, so there a failure is always silent.
inline constexpr unsigned sndNoDefault = 0x0002;

// Plays the named "WAVE" resource from its first sample, replacing any sound
// still playing; returns at once. Returns false, and leaves any current
// sound alone, when the resource is missing, is not a playable 16-bit PCM
// WAVE, or there is no audio device. Never throws. Call from the GUI thread.
bool PlayResourceSound(std::string_view name, unsigned flags);
// Stops whatever the program is playing; harmless when nothing plays.
void StopSound();
