#include "model/NumberText.h"

#include "model/Wide.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::uint64_t TopBit = std::uint64_t{1} << 63;
constexpr std::uint64_t Pow10_17 = 100000000000000000ULL;
constexpr std::uint64_t Pow10_18 = 1000000000000000000ULL;

constexpr int MaxTabledPow5 = 27;  // the largest power of 5 below 2^64
constexpr auto Pow5 = [] {
    std::array<std::uint64_t, MaxTabledPow5 + 1> t{};
    t[0] = 1;
    for (int i = 1; i <= MaxTabledPow5; ++i) t[i] = t[i - 1] * 5;
    return t;
}();

// floor(e * log10(2)), exact for |e| up to 40000.
int FloorLog10Pow2(int e) { return static_cast<int>((std::int64_t{e} * 1292913986) >> 32); }

// p / 2^shift rounded to nearest even, for 0 <= shift < 128 and a result
// that fits in 64 bits.
std::uint64_t ShiftRounded(TWide p, int shift) {
    if (shift == 0) return p.lo;
    std::uint64_t q, below;  // below: the 64 bits after q's last one
    bool sticky = false;     // anything non-zero after those
    if (shift < 64) {
        q = (p.hi << (64 - shift)) | (p.lo >> shift);
        below = p.lo << (64 - shift);
    } else if (shift == 64) {
        q = p.hi;
        below = p.lo;
    } else {
        const int s = shift - 64;
        q = p.hi >> s;
        below = (p.hi << (64 - s)) | (p.lo >> s);
        sticky = (p.lo << (64 - s)) != 0;
    }
    return q + ((below > TopBit || (below == TopBit && (sticky || (q & 1)))) ? 1 : 0);
}

// A non-negative integer of any size, for the digits of values outside the
// range the program shows. Little-endian 32-bit limbs.
class TBigInteger {
public:
    explicit TBigInteger(std::uint64_t v) : limbs_{std::uint32_t(v), std::uint32_t(v >> 32)} { Trim(); }

    void MultiplyPow5(int k) {
        for (; k > 0; k -= 13) Multiply(k >= 13 ? 1220703125u : std::uint32_t(Pow5[k]));  // 5^13
    }
    void ShiftLeft(int bits) {
        if (limbs_.empty() || bits == 0) return;
        const int words = bits / 32, rest = bits % 32;
        limbs_.insert(limbs_.begin(), std::size_t(words), 0);
        if (rest) {
            std::uint32_t carry = 0;
            for (std::uint32_t& l : limbs_) {
                const std::uint32_t next = l >> (32 - rest);
                l = (l << rest) | carry;
                carry = next;
            }
            if (carry) limbs_.push_back(carry);
        }
    }
    // *this -= b, for b <= *this.
    void Subtract(const TBigInteger& b) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t d = std::int64_t{limbs_[i]} - (i < b.limbs_.size() ? b.limbs_[i] : 0) - borrow;
            borrow = d < 0;
            limbs_[i] = std::uint32_t(d + (borrow << 32));
        }
        Trim();
    }
    friend int Compare(const TBigInteger& a, const TBigInteger& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }

private:
    void Multiply(std::uint32_t m) {
        std::uint64_t carry = 0;
        for (std::uint32_t& l : limbs_) {
            carry += std::uint64_t{l} * m;
            l = std::uint32_t(carry);
            carry >>= 32;
        }
        if (carry) limbs_.push_back(std::uint32_t(carry));
    }
    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

// num / den rounded to nearest even, for a quotient below 2^64.
std::uint64_t DivideRounded(TBigInteger num, const TBigInteger& den) {
    std::uint64_t q = 0;
    for (int bit = 63; bit >= 0; --bit) {
        TBigInteger part = den;
        part.ShiftLeft(bit);
        if (Compare(num, part) >= 0) {
            num.Subtract(part);
            q |= std::uint64_t{1} << bit;
        }
    }
    num.ShiftLeft(1);  // twice the remainder against the divisor
    const int half = Compare(num, den);
    return q + ((half > 0 || (half == 0 && (q & 1))) ? 1 : 0);
}

// mantissa * 2^binary * 10^k rounded to nearest even; the caller picks k so
// that the result lies below 10^19.
std::uint64_t ScaledRounded(std::uint64_t mantissa, int binary, int k) {
    const int shift = binary + k;  // 10^k = 5^k * 2^k
    // The values the program shows: one 64 x 64-bit product and a shift.
    if (k >= 0 && k <= MaxTabledPow5 && shift <= 0 && shift > -128)
        return ShiftRounded(MultiplyWide(mantissa, Pow5[std::size_t(k)]), -shift);
    TBigInteger num(mantissa), den(1);
    if (k >= 0) num.MultiplyPow5(k); else den.MultiplyPow5(-k);
    if (shift >= 0) num.ShiftLeft(shift); else den.ShiftLeft(-shift);
    return DivideRounded(std::move(num), den);
}

}  // namespace

Decimal18 SignificantDigits18(TExtended value) {
    Decimal18 d;
    if (value.IsZero()) return d;
    // value lies in [2^e, 2^(e+1)), so its first digit's place is e10 or the
    // one above; the digits are value * 10^(17 - e10) as an integer.
    const int e = value.Exponent(), binary = e - 63;
    int e10 = FloorLog10Pow2(e);
    std::uint64_t q = ScaledRounded(value.Mantissa(), binary, 17 - e10);
    if (q > Pow10_18) q = ScaledRounded(value.Mantissa(), binary, 17 - ++e10);
    if (q == Pow10_18) {  // rounding carried into a new digit
        q = Pow10_17;
        ++e10;
    }
    // Two halves of nine digits, so that 32-bit targets divide by 10 in
    // 32 bits.
    std::uint32_t halves[2] = {std::uint32_t(q / 1000000000u), std::uint32_t(q % 1000000000u)};
    for (int h = 0; h < 2; ++h)
        for (int i = 8; i >= 0; --i) {
            d.digits[h * 9 + i] = char('0' + halves[h] % 10);
            halves[h] /= 10;
        }
    d.exponent = e10;
    return d;
}

std::string FormatFixed(TExtended value, int decimals, char separator) {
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
