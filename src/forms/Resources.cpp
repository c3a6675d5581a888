#include "forms/Resources.h"

#include "forms/native/NativeResources.h"

#include <map>
#include <string>

namespace {
std::map<std::string, TResourceData, std::less<>>& Registered() {
    static std::map<std::string, TResourceData, std::less<>> map;
    return map;
}
std::string Key(std::string_view type, std::string_view name) {
    std::string key(type);
    key += '/';
    key += name;
    return key;
}
}  // namespace

std::optional<TResourceData> FindResourceData(std::string_view type, std::string_view name) {
    const std::string key = Key(type, name);
    if (auto it = Registered().find(key); it != Registered().end()) return it->second;
    return native::FindEmbeddedResource(key);
}

void RegisterResource(std::string_view type, std::string_view name, TResourceData data) {
    Registered()[Key(type, name)] = data;
}
