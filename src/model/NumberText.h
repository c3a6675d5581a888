#pragma once
// Fixed-point number texts, as the program shows them.
#include "model/Extended.h"

#include <string>

// The 18 significant decimal digits of value, rounded to nearest even, and
// the decimal exponent of the first: value ~ d1.d2...d18 * 10^exponent.
struct Decimal18 {
    char digits[18] = {'0', '0', '0', '0', '0', '0', '0', '0', '0',
                       '0', '0', '0', '0', '0', '0', '0', '0', '0'};
    int exponent = 0;
};
Decimal18 SignificantDigits18(TExtended value);

// `value` in fixed-point notation with `decimals` places: no sign, no
// thousands separators, at least one digit before the separator.
// Digits come in two stages: the value is first rounded to 18 significant
// digits, then cut at the requested place with halves rounded away from
// zero. So 0.5 gives "1", and 0.01 * 1.5 (a hair below 0.015) gives "0.02".
std::string FormatFixed(TExtended value, int decimals, char separator);
