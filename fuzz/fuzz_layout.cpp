// The layout reader on arbitrary bytes, applied to the program's own main
// window class: every outcome must be a built form or an exception of the
// framework's family, never a crash, a hang or a leak.
#include "app/main.h"
#include "forms/Exception.h"
#include "forms/Layout.h"
#include "forms/Resources.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
std::vector<unsigned char> ReadFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        unsigned char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The pictures the layouts name, so seeds get past them.
    static std::vector<std::vector<unsigned char>> pictures;
    for (const char* name : {"title.jpg", "close.bmp", "kom.jpg", "kom_cer.jpg", "kom_nop.jpg", "kom_cer_nop.jpg"}) {
        pictures.push_back(ReadFile(std::string(VT_ASSETS_DIR "/") + name));
        RegisterResource("PICTURE", name, pictures.back());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto* form = new TForm1(nullptr);
    try {
        ReadFormLayout(*form, std::span<const unsigned char>(data, size), "FUZZ");
    } catch (const Exception&) {
    }
    delete form;
    return 0;
}
