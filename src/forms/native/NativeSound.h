#pragma once
// Backend seam: the audio device behind PlayResourceSound.
#include "forms/Sound.h"

#include <memory>

namespace native {
// The backend's audio output. Cheap: the audio system is opened on first Play.
std::unique_ptr<TSoundOutput> CreateDefaultSoundOutput();
}
