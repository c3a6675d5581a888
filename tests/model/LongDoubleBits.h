#pragma once
// The machine's long double as a TExtended, read from its bits, so tests
// written with long double literals run on every target. Where long double
// is the x87 type both directions are exact and tests can compare with the
// x87 unit; a wider long double (113-bit, ARM64) is rounded to nearest even
// and a double one is exact. Finite, non-negative, normal values only.
#include "model/Extended.h"

#include <cstdint>
#include <cstring>
#include <limits>

inline constexpr bool HasX87LongDouble = std::numeric_limits<long double>::digits == 64;

inline TExtended ToExtended(long double v) {
    if (v == 0) return {};
    constexpr int digits = std::numeric_limits<long double>::digits;
    static_assert(digits == 53 || digits == 64 || digits == 113, "unknown long double");
    if constexpr (digits == 64) {
        std::uint64_t mantissa;
        std::uint16_t signExponent;
        std::memcpy(&mantissa, &v, 8);
        std::memcpy(&signExponent, reinterpret_cast<const char*>(&v) + 8, 2);
        return TExtended::FromParts(mantissa, (signExponent & 0x7FFF) - 16383);
    } else if constexpr (digits == 113) {
        std::uint64_t lo, hi;  // little-endian binary128
        std::memcpy(&lo, &v, 8);
        std::memcpy(&hi, reinterpret_cast<const char*>(&v) + 8, 8);
        int exponent = int((hi >> 48) & 0x7FFF) - 16383;
        std::uint64_t mantissa = (std::uint64_t{1} << 63) | ((hi & 0xFFFFFFFFFFFFu) << 15) | (lo >> 49);
        const std::uint64_t below = lo << 15, half = std::uint64_t{1} << 63;
        if ((below > half || (below == half && (mantissa & 1))) && ++mantissa == 0) {
            mantissa = half;
            ++exponent;
        }
        return TExtended::FromParts(mantissa, exponent);
    } else {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return TExtended::FromParts((std::uint64_t{1} << 63) | (bits << 11), int((bits >> 52) & 0x7FF) - 1023);
    }
}

// Only where long double is the x87 type.
inline long double ToX87(TExtended x) {
    long double v = 0;
    if (x.IsZero()) return v;
    const std::uint64_t mantissa = x.Mantissa();
    const auto signExponent = static_cast<std::uint16_t>(x.Exponent() + 16383);
    std::memcpy(&v, &mantissa, 8);
    std::memcpy(reinterpret_cast<char*>(&v) + 8, &signExponent, 2);
    return v;
}
