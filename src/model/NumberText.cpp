#include "model/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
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

// Exact integer path for the values the program shows (1e-4 up to 1e13):
// the timer formats four numbers per event and printf of a long double is
// slow. value = mant * 2^(binExp - 64), so value * 10^k = mant * 5^k *
// 2^(binExp - 64 + k), and mant * 5^21 still fits in 128 bits.
bool SignificantDigitsFast(long double value, Decimal18& out) {
    if (!(value >= 1e-4L && value < 1e13L)) return false;
    int binExp;
    const long double frac = std::frexp(value, &binExp);
    const auto mant = static_cast<std::uint64_t>(std::ldexp(frac, 64));
    int e10 = static_cast<int>(std::floor(std::log10(static_cast<double>(value))));
    constexpr std::uint64_t lo = 100000000000000000ULL;   // 10^17
    constexpr std::uint64_t hi = 1000000000000000000ULL;  // 10^18
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = 17 - e10;
        if (k < 0 || k > 21) return false;
        unsigned __int128 pow5 = 1;
        for (int i = 0; i < k; ++i) pow5 *= 5;
        const unsigned __int128 prod = static_cast<unsigned __int128>(mant) * pow5;
        const int shift = binExp - 64 + k;
        unsigned __int128 q;
        if (shift >= 0) {
            if (shift > 10) return false;
            q = prod << shift;
        } else {
            const int r = -shift;
            if (r >= 127) return false;
            q = prod >> r;
            const unsigned __int128 rem = prod - (q << r);
            const unsigned __int128 half = static_cast<unsigned __int128>(1) << (r - 1);
            if (rem > half || (rem == half && (q & 1))) ++q;  // nearest, ties to even
        }
        if (q < lo) { --e10; continue; }
        if (q > hi) { ++e10; continue; }
        if (q == hi) { q = lo; ++e10; }  // rounding carried into a new digit
        auto v = static_cast<std::uint64_t>(q);
        for (int i = 17; i >= 0; --i) { out.digits[i] = char('0' + v % 10); v /= 10; }
        out.exponent = e10;
        return true;
    }
    return false;
}

}  // namespace

char RegionalDecimalSeparator() {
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

Decimal18 SignificantDigits18(long double value) {
    Decimal18 d;
    if (value < 0) value = -value;
    if (SignificantDigitsFast(value, d)) return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", value);
    int n = 0;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && n < 18) d.digits[n++] = *p;
    d.exponent = value == 0 ? 0 : std::atoi(p + 1);
    return d;
}

std::string FormatFixed(long double value, int decimals, char separator) {
    const Decimal18 d = SignificantDigits18(value);

    // Stage 2: keep the digits up to the requested place (value =
    // 0.d1d2... * 10^(exponent + 1)); halves round away from zero.
    int intDigits = d.exponent + 1;
    const int keep = intDigits + decimals;
    char kept[48];  // intDigits + decimals digits, plus one for a carry
    int n = 0;
    if (keep >= 0) {
        for (; n < keep; ++n) kept[n] = n < 18 ? d.digits[n] : '0';
        if (keep < 18 && d.digits[keep] >= '5') {
            int i = keep - 1;
            for (; i >= 0 && kept[i] == '9'; --i) kept[i] = '0';
            if (i >= 0) {
                ++kept[i];
            } else {  // 9.99 -> 10.0, or 0.5 -> 1
                for (int j = n; j > 0; --j) kept[j] = kept[j - 1];
                kept[0] = '1';
                ++n;
                ++intDigits;
            }
        }
    }
    // kept holds intDigits + decimals digits, or none at all when the value
    // lies below half a unit of the last place.
    std::string text;
    text.reserve(24);
    int i = 0;
    if (intDigits > 0 && n > 0) {
        while (i < intDigits - 1 && kept[i] == '0') ++i;  // no leading zeros
        text.append(kept + i, size_t(intDigits - i));
        i = intDigits;
    } else {
        text += '0';
    }
    if (decimals > 0) {
        text += separator;
        // Fraction digits: zeros for the places above the first kept digit.
        for (int place = 0; place < decimals; ++place) {
            const int idx = intDigits + place;  // index into kept
            text += (idx >= 0 && idx < n) ? kept[idx] : '0';
        }
    }
    return text;
}
