#pragma once
// The model's own 80-bit extended number: a 64-bit mantissa with an explicit
// leading bit and a binary exponent, rounded to nearest (ties to even) after
// every operation, exactly as the x87 unit does at full precision. It is
// plain integer arithmetic, so the bits come out the same on every processor
// and under every x87 control word.
//
// What it does not do: negative numbers, infinities, NaNs and denormals.
// A value is zero or a normal positive number; operands must be so too
// (no negative or non-finite float, no division by zero). The exponent is
// not clamped to the x87 range, so a result that would overflow to infinity
// or underflow there stays finite here; the model's values lie far inside.
#include <concepts>
#include <cstdint>

class TExtended {
public:
    constexpr TExtended() = default;  // zero

    // Exact conversions. A float must be finite and not negative (denormals
    // are fine); an integer must not be negative.
    explicit TExtended(float value);
    explicit TExtended(double) = delete;  // it would be rounded to float first
    template <std::integral Int>
    explicit TExtended(Int value) : TExtended(FromInteger(static_cast<std::uint64_t>(value))) {}

    // value = mantissa * 2^(exponent - 63); the mantissa's top bit is set,
    // or the mantissa is 0 for zero (the exponent is then ignored).
    static constexpr TExtended FromParts(std::uint64_t mantissa, int exponent) {
        TExtended x;
        x.mantissa_ = mantissa;
        x.exponent_ = mantissa ? exponent : 0;
        return x;
    }
    constexpr std::uint64_t Mantissa() const { return mantissa_; }
    constexpr int Exponent() const { return exponent_; }
    constexpr bool IsZero() const { return mantissa_ == 0; }

    friend TExtended operator+(TExtended a, TExtended b);
    friend TExtended operator*(TExtended a, TExtended b);
    friend TExtended operator/(TExtended a, TExtended b);  // b not zero
    friend constexpr bool operator==(TExtended, TExtended) = default;

    // Rounded to single precision, as a store to a float: nearest even,
    // denormal when small, infinity past the largest float.
    float ToFloat() const;
    // The integer part, as a cast to an integer does; the value must lie
    // below 2^64.
    std::uint64_t Truncated() const;

private:
    static TExtended FromInteger(std::uint64_t value);

    std::uint64_t mantissa_ = 0;
    int exponent_ = 0;
};
