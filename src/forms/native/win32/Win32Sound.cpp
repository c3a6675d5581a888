// Sound is the system's own: PlaySoundA plays a "WAVE" resource of the
// executable in the background.
#include "forms/Sound.h"
#include "forms/native/NativeSound.h"
#include "forms/native/win32/Win32Backend.h"

#include <mmsystem.h>

#include <string>

namespace native {

bool PlayResourceSound(std::string_view name, unsigned flags) {
    const std::string n(name);
    return ::PlaySoundA(n.c_str(), ModuleInstance(), SND_RESOURCE | flags);
}

void StopSound() { ::PlaySoundA(nullptr, nullptr, 0); }

}  // namespace native
