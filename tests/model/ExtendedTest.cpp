#include "model/Extended.h"
#include "model/NumberText.h"

#include "LongDoubleBits.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr std::uint64_t TopBit = std::uint64_t{1} << 63;

class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {  // splitmix64
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int Below(int n) { return int(Next() % std::uint64_t(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

private:
    std::uint64_t state_;
};

// Random draws each in a statement of their own: the order in which a
// call's arguments are evaluated differs between targets.

// Mantissas that reach the rounding corners: all bits random, short ones
// (exact results and exact ties), and ones beside a power of two (carries).
std::uint64_t RandomMantissa(TRandom& r) {
    switch (r.Below(4)) {
    case 0: return r.Next() | TopBit;
    case 1: {
        const std::uint64_t m = r.Next() | TopBit;
        return m & ~((std::uint64_t{1} << r.Below(64)) - 1);
    }
    case 2: return TopBit + std::uint64_t(r.Below(256));
    default: return ~std::uint64_t{0} - std::uint64_t(r.Below(256));
    }
}

TExtended RandomValue(TRandom& r, int minExponent, int maxExponent) {
    const std::uint64_t mantissa = RandomMantissa(r);
    return TExtended::FromParts(mantissa, r.Between(minExponent, maxExponent));
}

// An odd number of exactly `bits` bits, as a mantissa.
std::uint64_t OddMantissa(TRandom& r, int bits) {
    const std::uint64_t n = (r.Next() | 1 | TopBit) >> (64 - bits);
    return n << (64 - bits);
}

TExtended Shifted(TExtended x, int by) { return TExtended::FromParts(x.Mantissa(), x.Exponent() + by); }

// A value whose 19th significant digit is a 5 with nothing after it, so the
// 18-digit rounding is an exact tie; or one unit of the last bit beside it.
TExtended DecimalTie(TRandom& r) {
    TExtended tie;
    if (r.Below(2)) {  // a 19-digit integer ending in 5
        tie = TExtended(1000000000000000000ULL + r.Next() % 900000000000000000ULL * 10 + 5);
    } else {  // odd n * 2^-j whose digits n * 5^j are 19 long
        const int j = r.Between(1, 27);
        std::uint64_t pow5 = 1;
        for (int i = 0; i < j; ++i) pow5 *= 5;
        const std::uint64_t lo = 1000000000000000000ULL / pow5 + 1, hi = 9999999999999999999ULL / pow5;
        tie = Shifted(TExtended((lo + r.Next() % (hi - lo + 1)) | 1), -j);
    }
    const int nudge = r.Below(3) - 1;
    if (nudge == 0 || tie.Mantissa() == TopBit || tie.Mantissa() == ~std::uint64_t{0}) return tie;
    return TExtended::FromParts(tie.Mantissa() + std::uint64_t(nudge), tie.Exponent());
}

enum class TOp { Add, Multiply, Divide, FromFloat, FromInteger, ToFloat, Truncated, Digits };
constexpr std::array AllOps = {TOp::Add,     TOp::Multiply, TOp::Divide,    TOp::FromFloat,
                               TOp::FromInteger, TOp::ToFloat, TOp::Truncated, TOp::Digits};

const char* Name(TOp op) {
    constexpr const char* names[] = {"add", "multiply", "divide", "from float", "from integer",
                                     "to float", "truncated", "digits"};
    return names[int(op)];
}

struct TCase {
    TExtended a, b;
    float f = 0;
    std::uint64_t n = 0;
};

TCase RandomCase(TOp op, TRandom& r) {
    TCase c;
    switch (op) {
    case TOp::Add: {
        c.a = RandomValue(r, -200, 200);
        // Mostly close exponents, where sums carry and ties occur.
        const int apart = r.Below(3) == 0 ? r.Below(140) : r.Below(4);
        c.b = TExtended::FromParts(RandomMantissa(r), c.a.Exponent() - apart);
        if (r.Below(2)) std::swap(c.a, c.b);
        break;
    }
    case TOp::Multiply:
        if (r.Below(4) == 0) {  // odd factors whose product has 65 or 66 bits: many exact ties
            const int bitsA = r.Between(2, 64), bitsB = 65 + r.Below(2) - bitsA;
            const std::uint64_t ma = OddMantissa(r, bitsA), mb = OddMantissa(r, bitsB);
            const int ea = r.Between(-200, 200), eb = r.Between(-200, 200);
            c.a = TExtended::FromParts(ma, ea);
            c.b = TExtended::FromParts(mb, eb);
        } else {
            c.a = RandomValue(r, -200, 200);
            c.b = RandomValue(r, -200, 200);
        }
        break;
    case TOp::Divide:
        c.a = r.Below(8) == 0 ? TExtended(1) : RandomValue(r, -200, 200);
        c.b = RandomValue(r, -200, 200);
        break;
    case TOp::FromFloat: {
        std::uint32_t bits;
        do bits = std::uint32_t(r.Next()) & 0x7FFFFFFFu; while (bits >= 0x7F800000u);
        if (r.Below(8) == 0) bits &= 0x7FFFFFu;  // denormal
        c.f = std::bit_cast<float>(bits);
        break;
    }
    case TOp::FromInteger:
        c.n = r.Next();
        c.n >>= r.Below(64);
        break;
    case TOp::ToFloat: {
        // Over the whole float range and past it: denormals, zero, infinity.
        c.a = RandomValue(r, -152, 130);
        const std::uint64_t cut = (std::uint64_t{1} << 40) - 1;
        if (r.Below(3) == 0)  // a tie at single precision, or one unit beside it
            c.a = TExtended::FromParts(((c.a.Mantissa() & ~cut) | (cut >> 1)) + std::uint64_t(r.Below(3)),
                                       c.a.Exponent());
        break;
    }
    case TOp::Truncated:
        c.a = RandomValue(r, -2, 63);
        break;
    case TOp::Digits:
        switch (r.Below(8)) {
        case 0: case 1: c.a = DecimalTie(r); break;
        case 2: c.a = RandomValue(r, -1100, 1100); break;  // the big-integer path
        default: c.a = RandomValue(r, -40, 50); break;      // the program's range and around it
        }
        break;
    }
    return c;
}

// An outcome of any operation as two integers, to compare and to hash.
struct TOutcome {
    std::uint64_t bits;
    std::int64_t exponent;
    bool operator==(const TOutcome&) const = default;
};

TOutcome Of(TExtended x) { return {x.Mantissa(), x.Exponent()}; }
TOutcome Of(float f) { return {std::bit_cast<std::uint32_t>(f), 0}; }
TOutcome Of(const Decimal18& d) {
    std::uint64_t v = 0;
    for (char c : d.digits) v = v * 10 + std::uint64_t(c - '0');
    return {v, d.exponent};
}

TOutcome Ours(TOp op, const TCase& c) {
    switch (op) {
    case TOp::Add: return Of(c.a + c.b);
    case TOp::Multiply: return Of(c.a * c.b);
    case TOp::Divide: return Of(c.a / c.b);
    case TOp::FromFloat: return Of(TExtended(c.f));
    case TOp::FromInteger: return Of(TExtended(c.n));
    case TOp::ToFloat: return Of(c.a.ToFloat());
    case TOp::Truncated: return {c.a.Truncated(), 0};
    case TOp::Digits: return Of(SignificantDigits18(c.a));
    }
    return {};
}

// The same through this machine's x87 unit and glibc's exact printf.
TOutcome X87(TOp op, const TCase& c) {
    const long double a = ToX87(c.a), b = ToX87(c.b);
    switch (op) {
    case TOp::Add: return Of(ToExtended(a + b));
    case TOp::Multiply: return Of(ToExtended(a * b));
    case TOp::Divide: return Of(ToExtended(a / b));
    case TOp::FromFloat: return Of(ToExtended(static_cast<long double>(c.f)));
    case TOp::FromInteger: return Of(ToExtended(static_cast<long double>(c.n)));
    case TOp::ToFloat: return Of(static_cast<float>(a));
    case TOp::Truncated: return {static_cast<std::uint64_t>(a), 0};
    case TOp::Digits: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17Le", a);
        std::uint64_t v = 0;
        const char* p = buf;
        for (; *p != 'e'; ++p)
            if (*p != '.') v = v * 10 + std::uint64_t(*p - '0');
        return {v, std::atoi(p + 1)};
    }
    }
    return {};
}

std::string Describe(const TCase& c) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "a=%016llx/%d b=%016llx/%d f=%08x n=%llu",
                  (unsigned long long)c.a.Mantissa(), c.a.Exponent(), (unsigned long long)c.b.Mantissa(),
                  c.b.Exponent(), std::bit_cast<std::uint32_t>(c.f), (unsigned long long)c.n);
    return buf;
}

std::uint64_t Seed(TOp op) { return 0x5EED0000u + std::uint64_t(op); }

// The sanitizer build looks for memory faults and undefined behaviour, which
// a tenth of the cases reach as well, at a tenth of its slow pace.
#ifdef VT_SANITIZED_BUILD
constexpr int CaseShare = 10;
#else
constexpr int CaseShare = 1;
#endif

TEST(ExtendedX87Test, EveryOperationGivesTheX87UnitsBits) {
    if (!HasX87LongDouble) GTEST_SKIP() << "needs the x87 long double";
    for (TOp op : AllOps) {
        TRandom r(Seed(op));
        const int count = (op == TOp::Digits ? 1000000 : 2000000) / CaseShare;  // printf is slow
        for (int i = 0; i < count; ++i) {
            const TCase c = RandomCase(op, r);
            const TOutcome ours = Ours(op, c), x87 = X87(op, c);
            ASSERT_TRUE(ours == x87) << Name(op) << " case " << i << ": " << Describe(c) << " gives "
                                     << std::hex << ours.bits << "/" << std::dec << ours.exponent
                                     << ", the x87 unit " << std::hex << x87.bits << "/" << std::dec
                                     << x87.exponent;
        }
    }
}

// The first cases of the test above, hashed, so that processors without
// the x87 unit check the same bits.
TEST(ExtendedTest, SameBitsOnEveryProcessor) {
    constexpr std::array<std::uint64_t, AllOps.size()> expected = {
        0x18f36cd212a2fd01, 0x18db47c3c752aa70, 0xc4404ff5849b7723, 0x89c46410ac649f68,
        0xe340e42155dd6356, 0x9c29f6722f6f97a8, 0xbccefa42c1dc0a9b, 0xfce36e19ac9870af,
    };
    for (TOp op : AllOps) {
        TRandom r(Seed(op));
        std::uint64_t hash = 0xCBF29CE484222325ULL;  // FNV-1a over both words
        for (int i = 0; i < 20000; ++i) {
            const TOutcome o = Ours(op, RandomCase(op, r));
            for (std::uint64_t w : {o.bits, std::uint64_t(o.exponent)})
                for (int byte = 0; byte < 8; ++byte) hash = (hash ^ ((w >> (8 * byte)) & 0xFF)) * 0x100000001B3ULL;
        }
        EXPECT_EQ(hash, expected[std::size_t(op)]) << Name(op) << std::hex << " 0x" << hash;
    }
}

TEST(ExtendedTest, ZeroIsAnOrdinaryOperand) {
    const TExtended zero, x(3.5f);
    EXPECT_TRUE(TExtended(0.0f).IsZero());
    EXPECT_TRUE(TExtended(0).IsZero());
    EXPECT_EQ(zero + x, x);
    EXPECT_EQ(x + zero, x);
    EXPECT_TRUE((zero + zero).IsZero());
    EXPECT_TRUE((zero * x).IsZero());
    EXPECT_TRUE((x * zero).IsZero());
    EXPECT_TRUE((zero / x).IsZero());
    EXPECT_EQ(std::bit_cast<std::uint32_t>(zero.ToFloat()), 0u);
    EXPECT_EQ(zero.Truncated(), 0u);
    const Decimal18 d = SignificantDigits18(zero);
    EXPECT_EQ(std::string(d.digits, 18), std::string(18, '0'));
    EXPECT_EQ(d.exponent, 0);
}

}  // namespace
