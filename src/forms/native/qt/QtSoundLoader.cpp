// The default sound output, loaded on first use from the module that holds
// the Qt Multimedia side (vt-sound-qt), so start-up loads no audio stack.
#include "forms/Application.h"
#include "forms/native/qt/QtSound.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace native {
namespace {

using TFactory = TSoundOutput* (*)();

std::string ExecutableDir() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string dir(path, size_t(n));
    return dir.substr(0, dir.find_last_of('/'));
}

// Beside the executable, in the installed library folder, then in the build tree.
std::unique_ptr<TSoundOutput> LoadModule() {
    const std::string exe = ExecutableDir();
    std::vector<std::string> candidates = {exe + "/libvt-sound-qt.so", VT_SOUND_MODULE_BUILD_PATH};
    // Installed: in the program's own library folder (see ProgramName).
    if (!Application->ProgramName.empty())
        candidates.insert(candidates.begin() + 1, exe + "/../lib/" + Application->ProgramName + "/libvt-sound-qt.so");
    for (const std::string& path : candidates) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) continue;
        if (auto factory = reinterpret_cast<TFactory>(dlsym(handle, "vt_create_sound_output")))
            return std::unique_ptr<TSoundOutput>(factory());
    }
    std::fprintf(stderr, "sound: the audio module libvt-sound-qt.so was not found; playing nothing\n");
    return nullptr;
}

class TLazySoundOutput final : public TSoundOutput {
public:
    bool Play(std::shared_ptr<const TWavePcm> pcm) override {
        if (!FTried) {
            FTried = true;
            FOutput = LoadModule();
        }
        return FOutput && FOutput->Play(std::move(pcm));
    }
    void Stop() override {
        if (FOutput) FOutput->Stop();
    }

private:
    bool FTried = false;
    std::unique_ptr<TSoundOutput> FOutput;
};

}  // namespace

std::unique_ptr<TSoundOutput> CreateDefaultSoundOutput() { return std::make_unique<TLazySoundOutput>(); }

}  // namespace native
