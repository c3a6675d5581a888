#pragma once
// Backend seam: where the executable's embedded resources live.
#include "forms/Resources.h"

#include <optional>
#include <string_view>

namespace native {
// key is "TYPE/NAME".
std::optional<TResourceData> FindEmbeddedResource(std::string_view key);
}
