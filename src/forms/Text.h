#pragma once
// Display texts are 8-bit Windows-1250 strings; layouts and the native side
// speak UTF-8.
#include <string>
#include <string_view>

// Characters with no Windows-1250 byte become '?'.
std::string Utf8ToCp1250(std::string_view utf8);
std::string Cp1250ToUtf8(std::string_view text);

// The decimal symbol of the user's regional settings, read afresh on every
// call (the backend's answer: the POSIX locale, the Windows user setting,
// the browser's locale); a full stop where it cannot be read or has no
// Windows-1250 byte.
char RegionalDecimalSeparator();
