// The decimal separator from the user's regional settings, read on every
// call so that a change in the settings shows in the next texts.
#include "forms/native/Native.h"
#include "forms/native/win32/Win32Backend.h"

char native::RegionalDecimalSeparator() {
    wchar_t symbol[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8) != 2) return '.';  // one character
    // Texts are Windows-1250: only a separator that has a byte there shows.
    char byte = 0;
    BOOL lossy = FALSE;
    if (WideCharToMultiByte(1250, WC_NO_BEST_FIT_CHARS, symbol, 1, &byte, 1, nullptr, &lossy) != 1 || lossy) return '.';
    return byte;
}
