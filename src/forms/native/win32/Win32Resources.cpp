// Resources are the executable's own, made by the resource compiler from
// the program's list (forms_embed_resources).
#include "forms/native/NativeResources.h"
#include "forms/native/win32/Win32Backend.h"

#include <string>

namespace native {

std::optional<TResourceData> FindEmbeddedResource(std::string_view type, std::string_view name) {
    const std::string t(type), n(name);
    const HMODULE module = ModuleInstance();
    // RCDATA is the system's numbered type; the others are named types.
    HRSRC info = FindResourceA(module, n.c_str(), t == "RCDATA" ? MAKEINTRESOURCEA(10) : t.c_str());
    if (!info) return std::nullopt;
    HGLOBAL loaded = LoadResource(module, info);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return std::nullopt;
    return TResourceData(static_cast<const unsigned char*>(bytes), SizeofResource(module, info));
}

}  // namespace native
