#include "forms/Sound.h"

#include "forms/native/NativeSound.h"

bool PlayResourceSound(std::string_view name, unsigned flags) {
    // A sound that cannot be played is never worth an exception (out of memory included).
    try {
        return native::PlayResourceSound(name, flags);
    } catch (...) {
        return false;
    }
}

void StopSound() {
    try {
        native::StopSound();
    } catch (...) {
    }
}
