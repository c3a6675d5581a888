#include "model/Extended.h"

#include "model/Wide.h"

#include <bit>
#include <utility>

namespace {

constexpr std::uint64_t TopBit = std::uint64_t{1} << 63;

// A mantissa whose top bit is set, rounded by what lies below it: `below`
// holds the next 64 bits and `sticky` whether anything further is non-zero.
TExtended Rounded(std::uint64_t mantissa, std::uint64_t below, bool sticky, int exponent) {
    if (below > TopBit || (below == TopBit && (sticky || (mantissa & 1)))) {
        if (++mantissa == 0) {  // carried out: 1.11...1 became 10.00...0
            mantissa = TopBit;
            ++exponent;
        }
    }
    return TExtended::FromParts(mantissa, exponent);
}

// (hi:lo) / d for hi < d and d with its top bit set, by two 64/32-bit
// divisions (Knuth's algorithm D with 32-bit digits, as in Hacker's Delight).
std::uint64_t DivideWide(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& remainder) {
    constexpr std::uint64_t base = std::uint64_t{1} << 32;
    const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
    const std::uint64_t lo1 = lo >> 32, lo0 = lo & 0xFFFFFFFFu;

    std::uint64_t q1 = hi / d1, rhat = hi - q1 * d1;
    while (q1 >= base || q1 * d0 > ((rhat << 32) | lo1)) {
        --q1;
        rhat += d1;
        if (rhat >= base) break;
    }
    const std::uint64_t mid = (hi << 32) + lo1 - q1 * d;  // below d, wraps correctly

    std::uint64_t q0 = mid / d1;
    rhat = mid - q0 * d1;
    while (q0 >= base || q0 * d0 > ((rhat << 32) | lo0)) {
        --q0;
        rhat += d1;
        if (rhat >= base) break;
    }
    remainder = (mid << 32) + lo0 - q0 * d;
    return (q1 << 32) + q0;
}

}  // namespace

TExtended::TExtended(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const int biased = int(bits >> 23) & 0xFF;
    const std::uint64_t fraction = bits & 0x7FFFFFu;
    if (biased != 0) {
        *this = FromParts((fraction | 0x800000u) << 40, biased - 127);
    } else if (fraction != 0) {  // denormal: fraction * 2^-149
        const int zeros = std::countl_zero(fraction);
        *this = FromParts(fraction << zeros, -86 - zeros);
    }
}

TExtended TExtended::FromInteger(std::uint64_t value) {
    if (value == 0) return {};
    const int zeros = std::countl_zero(value);
    return FromParts(value << zeros, 63 - zeros);
}

TExtended operator+(TExtended a, TExtended b) {
    if (a.IsZero()) return b;
    if (b.IsZero()) return a;
    if (a.exponent_ < b.exponent_) std::swap(a, b);
    // b's mantissa aligned to a's as 128 bits, which lose nothing: past a
    // shift of 64, b lies below half a unit of a's last place.
    const int shift = a.exponent_ - b.exponent_;
    if (shift > 64) return a;
    std::uint64_t hi = 0, lo = 0;
    if (shift == 0) {
        hi = b.mantissa_;
    } else if (shift < 64) {
        hi = b.mantissa_ >> shift;
        lo = b.mantissa_ << (64 - shift);
    } else {
        lo = b.mantissa_;
    }
    hi += a.mantissa_;
    int exponent = a.exponent_;
    if (hi < a.mantissa_) {  // carry: one more bit before the point; lo's last bit is 0 then
        lo = (lo >> 1) | (hi << 63);
        hi = (hi >> 1) | TopBit;
        ++exponent;
    }
    return Rounded(hi, lo, false, exponent);
}

TExtended operator*(TExtended a, TExtended b) {
    if (a.IsZero() || b.IsZero()) return {};
    TWide p = MultiplyWide(a.mantissa_, b.mantissa_);  // in [2^126, 2^128)
    int exponent = a.exponent_ + b.exponent_;
    if (p.hi & TopBit) {
        ++exponent;
    } else {
        p.hi = (p.hi << 1) | (p.lo >> 63);
        p.lo <<= 1;
    }
    return Rounded(p.hi, p.lo, false, exponent);
}

TExtended operator/(TExtended a, TExtended b) {
    if (a.IsZero()) return {};
    int exponent = a.exponent_ - b.exponent_;
    const std::uint64_t d = b.mantissa_;
    std::uint64_t remainder;
    if (a.mantissa_ >= d) {
        // Quotient 1.f: f's first 63 bits go to the mantissa, the 64th is
        // the rounding bit.
        const std::uint64_t f = DivideWide(a.mantissa_ - d, 0, d, remainder);
        return Rounded(TopBit | (f >> 1), (f & 1) ? TopBit : 0, remainder != 0, exponent);
    }
    // Quotient 0.1f: 64 bits of it make the mantissa; the remainder, as a
    // fraction of d, says on which side of the half it lies.
    const std::uint64_t q = DivideWide(a.mantissa_, 0, d, remainder);
    const std::uint64_t rest = d - remainder;  // remainder < d
    const std::uint64_t below = remainder > rest ? TopBit + 1 : remainder == rest ? TopBit : 0;
    return Rounded(q, below, false, exponent - 1);
}

float TExtended::ToFloat() const {
    if (IsZero()) return 0.0f;
    const int biased = exponent_ + 127;
    if (biased >= 255) return std::bit_cast<float>(std::uint32_t{0x7F800000});
    // Keep 24 bits of a normal result; fewer for a denormal one, whose unit
    // is 2^-149.
    const int shift = biased >= 1 ? 40 : 41 - biased;
    if (shift > 64) return 0.0f;  // below half the smallest denormal
    const std::uint64_t kept = shift == 64 ? 0 : mantissa_ >> shift;
    const std::uint64_t rest = shift == 64 ? mantissa_ : mantissa_ & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    std::uint64_t rounded = kept + ((rest > half || (rest == half && (kept & 1))) ? 1 : 0);
    // For a normal result the leading bit lands on the exponent field's
    // lowest bit, so a rounding carry moves to the next binade by itself.
    if (biased >= 1) rounded += std::uint64_t(biased - 1) << 23;
    if (rounded >= 0x7F800000u) rounded = 0x7F800000u;
    return std::bit_cast<float>(static_cast<std::uint32_t>(rounded));
}

std::uint64_t TExtended::Truncated() const {
    if (IsZero() || exponent_ < 0) return 0;
    return mantissa_ >> (63 - exponent_);
}
