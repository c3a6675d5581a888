#include "forms/native/qt/QtSound.h"

#include "forms/Resources.h"
#include "forms/native/NativeSound.h"

#include <map>
#include <string>

namespace {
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
std::shared_ptr<const TWavePcm> WaveResource(TSoundState& state, std::string_view name) {
    const auto bytes = FindResourceData("WAVE", name);
    if (!bytes) return nullptr;
    auto it = state.Cache.find(name);
    if (it == state.Cache.end()) it = state.Cache.emplace(std::string(name), TCachedWave{}).first;
    TCachedWave& cached = it->second;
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

namespace native {
bool PlayResourceSound(std::string_view name, unsigned /*flags*/) {
    TSoundState& state = State();
    auto pcm = WaveResource(state, name);
    if (!pcm) return false;
    if (!state.Output) state.Output = CreateDefaultSoundOutput();
    return state.Output && state.Output->Play(std::move(pcm));
}

void StopSound() {
    // Nothing was ever played: no need to open the audio device to stop it.
    if (auto& output = State().Output) output->Stop();
}
}  // namespace native

void SetSoundOutput(std::unique_ptr<TSoundOutput> output) {
    TSoundState& state = State();
    state.Output = std::move(output);
}
