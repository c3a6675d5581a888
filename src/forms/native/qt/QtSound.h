#pragma once
// The Qt backend's sound: "WAVE" resources parsed to PCM once and handed to
// an output. No Qt here: tests install an output of their own to see what
// would be heard.
#include "forms/media/Wave.h"

#include <memory>

// Where parsed sound goes. The default sends it to the audio device.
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

namespace native {
// The audio device's output (QtSoundLoader.cpp). Cheap: the audio system
// is opened on first Play.
std::unique_ptr<TSoundOutput> CreateDefaultSoundOutput();
}  // namespace native
