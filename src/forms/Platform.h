#pragma once
// The few desktop API calls the program's units make, under their usual
// names: PlaySoundA with HInstance and the SND_* flags, RGB, and rtl::exit.
// On Windows these are the platform's own; elsewhere they are stand-ins for
// the framework's calls. Only program units include this header: nothing
// else in the framework uses these names, so it lives beside <windows.h>.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <mmsystem.h>

#include <cstdlib>

namespace rtl {
using ::exit;
}

// The program's own module, where its resources are.
inline const HINSTANCE HInstance = ::GetModuleHandleA(nullptr);

#else

#include "forms/Exit.h"
#include "forms/Sound.h"
#include "forms/Types.h"

#include <cstdint>

using HINSTANCE = void*;

namespace forms_platform {
inline char ProgramModule;
}
// The program's own module, where its resources are. Never null.
inline const HINSTANCE HInstance = &forms_platform::ProgramModule;

inline constexpr unsigned SND_SYNC = sndSync;
inline constexpr unsigned SND_ASYNC = sndAsync;
inline constexpr unsigned SND_NODEFAULT = sndNoDefault;
// The name is a "WAVE" resource of the module: the only kind this
// framework plays.
inline constexpr unsigned SND_RESOURCE = 0x00040004;

// sound == nullptr stops whatever plays and returns true. Otherwise plays
// the named resource (see PlayResourceSound); file names and numeric
// resource identifiers are not supported and return false.
inline bool PlaySoundA(const char* sound, HINSTANCE /*module*/, unsigned flags) {
    if (sound == nullptr) {
        StopSound();
        return true;
    }
    if ((flags & SND_RESOURCE) != SND_RESOURCE) return false;
    if (reinterpret_cast<std::uintptr_t>(sound) < 0x10000) return false;
    return PlayResourceSound(sound, flags & ~SND_RESOURCE);
}

constexpr TColor RGB(int r, int g, int b) { return RGBToColor(r, g, b); }

namespace rtl {
[[noreturn]] inline void exit(int status) { ExitProgram(status); }
}  // namespace rtl

#endif
