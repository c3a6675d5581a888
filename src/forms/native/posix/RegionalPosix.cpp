// The decimal separator from the POSIX locale settings, for any backend on
// a POSIX system.
#include "forms/native/Native.h"

#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <string_view>

namespace {

// The locale name that governs numbers, as a program started now would see it.
std::string_view NumericLocaleName() {
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) return value;
    }
    return "C";
}

char SeparatorOfLocale(const std::string& name) {
    locale_t loc = newlocale(LC_NUMERIC_MASK, name.c_str(), locale_t(0));
    if (loc == locale_t(0)) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    // Texts are 8-bit: only a one-byte ASCII separator can be shown as is.
    char sep = (radix && radix[0] > 0 && radix[1] == '\0') ? radix[0] : '.';
    freelocale(loc);
    return sep;
}

}  // namespace

char native::RegionalDecimalSeparator() {
    // Opening a locale costs far more than a timer tick can spare, so
    // remember the answer for the last locale name seen.
    thread_local std::string lastName;
    thread_local char lastSeparator = '.';
    thread_local bool known = false;
    const std::string_view name = NumericLocaleName();
    if (!known || name != lastName) {
        lastName.assign(name);
        lastSeparator = SeparatorOfLocale(lastName);
        known = true;
    }
    return lastSeparator;
}
