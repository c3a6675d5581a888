#pragma once
// Backend seam: where the executable's embedded resources live. The list of
// what is embedded is the program's (src/app/resources.txt); each backend's
// build turns it into its own carrier (see forms_embed_resources).
#include "forms/Resources.h"

#include <optional>
#include <string_view>

namespace native {
// The bytes of the embedded resource of that type and name, or nothing.
// Case-sensitive, like FindResourceData.
std::optional<TResourceData> FindEmbeddedResource(std::string_view type, std::string_view name);
}
