#pragma once
// Playing the program's recorded sounds in the manner of the desktop
// multimedia call: PlaySoundA(name, module, SND_RESOURCE | SND_ASYNC | ...).
// Only "WAVE" resources carried in the executable can be played.
#include "forms/Wave.h"

#include <memory>

// A module handle. On this backend every module is the executable itself.
using HINSTANCE = void*;

// The program's own module (never null).
extern HINSTANCE HInstance;

// Plays synchronously. This backend never blocks: a synchronous request is
// played like an asynchronous one.
constexpr unsigned SND_SYNC = 0x0000;
// Returns as soon as playing has started.
constexpr unsigned SND_ASYNC = 0x0001;
// Play no default sound when the named one cannot be played. There is no
// default sound on this backend, so a failure is always silent.
constexpr unsigned SND_NODEFAULT = 0x0002;
// The name is a "WAVE" resource of the module.
constexpr unsigned SND_RESOURCE = 0x00040004;

static_assert((SND_RESOURCE | SND_ASYNC | SND_NODEFAULT) == 0x00040007);

// sound == nullptr stops whatever the program is playing and returns true.
// With SND_RESOURCE the named "WAVE" resource plays from its first sample,
// replacing any sound still playing; the call returns at once. Returns false,
// and leaves any current sound alone, when the resource is missing, is not a
// playable 16-bit PCM WAVE, the name is not a resource (file names are not
// supported), or there is no audio device. Never throws.
// Call from the GUI thread.
bool PlaySoundA(const char* sound, HINSTANCE module, unsigned flags);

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
