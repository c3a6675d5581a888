/*
 * Finds resource bytes by type and name, first among those registered at run time, then among
 * those embedded in the executable, so a registered resource hides an embedded one of the same
 * type and name.
 */
#include "forms/Resources.h"

#include "forms/native/NativeResources.h"

#include <map>
#include <string>

namespace {
using TByName = std::map<std::string, TResourceData, std::less<>>;

// Type, then name: no joined key that a '/' in either could confuse.
std::map<std::string, TByName, std::less<>>& Registered() {
    // Built on first use, so a registration during static initialisation already finds the map.
    static std::map<std::string, TByName, std::less<>> map;
    return map;
}
}  // namespace

std::optional<TResourceData> FindResourceData(std::string_view type, std::string_view name) {
    if (auto byType = Registered().find(type); byType != Registered().end())
        if (auto it = byType->second.find(name); it != byType->second.end()) return it->second;
    return native::FindEmbeddedResource(type, name);
}

void RegisterResource(std::string_view type, std::string_view name, TResourceData data) {
    auto byType = Registered().find(type);
    if (byType == Registered().end()) byType = Registered().emplace(std::string(type), TByName{}).first;
    byType->second.insert_or_assign(std::string(name), data);
}
