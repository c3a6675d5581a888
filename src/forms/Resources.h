#pragma once
// Resources carried inside the executable, looked up by type and name
// ("TFORM1" of type "RCDATA", "AUDIO1" of type "WAVE", pictures of type
// "PICTURE"). The program reads no file at run time.
#include <optional>
#include <span>
#include <string_view>

using TResourceData = std::span<const unsigned char>;

// The bytes of a resource, or nothing when the executable has none of that
// type and name. Lookup is case-sensitive.
std::optional<TResourceData> FindResourceData(std::string_view type, std::string_view name);

// Adds or replaces a resource at run time. The bytes are not copied: they
// must outlive every lookup. Tests use it for resources of their own.
void RegisterResource(std::string_view type, std::string_view name, TResourceData data);
