#pragma once
// Backend seam: the audio behind PlayResourceSound and StopSound.
#include <string_view>

namespace native {
// Plays the "WAVE" resource `name` (found through FindResourceData) with
// the framework's snd* flags; see forms/Sound.h for what it promises.
bool PlayResourceSound(std::string_view name, unsigned flags);
void StopSound();
}
