#include "forms/Sound.h"

#include "forms/Resources.h"
#include "forms/native/NativeSound.h"

#include <cstdint>
#include <map>
#include <string>

namespace {
char ModuleToken;

struct TCachedWave {
    bool Parsed = false;
    const unsigned char* Data = nullptr;
    std::size_t Size = 0;
    std::shared_ptr<const TWavePcm> Pcm;  // null when the bytes do not parse
};

// Touched from the GUI thread only, like the rest of the framework.
struct TSoundState {
    std::unique_ptr<TSoundOutput> Output;  // null until the default is needed
    std::map<std::string, TCachedWave, std::less<>> Cache;
};

TSoundState& State() {
    static TSoundState state;
    return state;
}

// Parses a resource once; a resource replaced at run time (tests) is parsed anew.
std::shared_ptr<const TWavePcm> WaveResource(TSoundState& state, const char* name) {
    const auto bytes = FindResource("WAVE", name);
    if (!bytes) return nullptr;
    TCachedWave& cached = state.Cache[name];
    if (!cached.Parsed || cached.Data != bytes->data() || cached.Size != bytes->size()) {
        auto pcm = ParseWave(*bytes);
        cached.Parsed = true;
        cached.Data = bytes->data();
        cached.Size = bytes->size();
        cached.Pcm = pcm ? std::make_shared<const TWavePcm>(std::move(*pcm)) : nullptr;
    }
    return cached.Pcm;
}
}  // namespace

HINSTANCE HInstance = &ModuleToken;

namespace {
bool Play(const char* sound, unsigned flags) {
    TSoundState& state = State();
    if (sound == nullptr) {
        // Nothing was ever played: no need to open the audio device to stop it.
        if (state.Output) state.Output->Stop();
        return true;
    }
    if ((flags & SND_RESOURCE) != SND_RESOURCE) return false;
    // A numeric resource identifier in place of a name: we only carry names.
    if (reinterpret_cast<std::uintptr_t>(sound) < 0x10000) return false;

    auto pcm = WaveResource(state, sound);
    if (!pcm) return false;
    if (!state.Output) state.Output = native::CreateDefaultSoundOutput();
    return state.Output && state.Output->Play(std::move(pcm));
}
}  // namespace

bool PlaySoundA(const char* sound, HINSTANCE /*module*/, unsigned flags) {
    // A sound that cannot be played is never worth an exception (out of memory included).
    try {
        return Play(sound, flags);
    } catch (...) {
        return false;
    }
}

void SetSoundOutput(std::unique_ptr<TSoundOutput> output) {
    TSoundState& state = State();
    state.Output = std::move(output);
}
