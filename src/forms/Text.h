#pragma once
// Display texts are 8-bit Windows-1250 strings; layouts and the native side
// speak UTF-8.
#include <string>
#include <string_view>

// Characters with no Windows-1250 byte become '?'.
std::string Utf8ToCp1250(std::string_view utf8);
std::string Cp1250ToUtf8(std::string_view text);
