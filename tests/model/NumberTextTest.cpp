#include "model/NumberText.h"

#include "LongDoubleBits.h"

#include <gtest/gtest.h>
#include <ostream>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The tables are written with long double literals.
std::string FormatFixed(long double value, int decimals, char separator) {
    return ::FormatFixed(ToExtended(value), decimals, separator);
}

struct FormatCase {
    long double value;
    int decimals;
    const char* text;  // with a comma as separator
};

// The case by its expected text: the struct's padding would print as noise
// and give the tests different names from run to run.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << '"' << c.text << "\" (" << c.decimals << " places)"; }

class FormatFixedTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatFixedTest, TwoStageRounding) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatFixed(c.value, c.decimals, ','), c.text) << double(c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatFixedTest, ::testing::Values(
    FormatCase{0.0L, 0, "0"},
    FormatCase{0.0L, 2, "0,00"},
    FormatCase{0.5L, 0, "1"},                 // halves away from zero, not to even
    FormatCase{2.5L, 0, "3"},
    FormatCase{0.49L, 0, "0"},
    FormatCase{0.01L * 0.5L, 2, "0,01"},      // 0.005 just below in binary
    FormatCase{0.01L * 1.5L, 2, "0,02"},      // a hair below 0.015, 18 digits make it a half
    FormatCase{0.01L * 2.5L, 2, "0,03"},
    FormatCase{0.004L, 2, "0,00"},
    FormatCase{0.0004L, 2, "0,00"},
    FormatCase{99.5L, 0, "100"},              // carry into a new digit
    FormatCase{9.995L, 2, "10,00"},
    FormatCase{100.0L, 0, "100"},
    FormatCase{3.0L, 2, "3,00"},
    FormatCase{30.0L, 2, "30,00"},
    FormatCase{123456.789L, 2, "123456,79"}   // no thousands separators
));

}  // namespace

namespace {

// The digits must be printf's exact ones for every value the
// program can show, and for near-ties around them.
TEST(SignificantDigits18Test, AgreesWithPrintf) {
    if (!HasX87LongDouble) GTEST_SKIP() << "needs the x87 long double";
    std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
    auto next = [&] { seed ^= seed << 13; seed ^= seed >> 7; seed ^= seed << 17; return seed; };
    auto check = [](long double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17Le", v);
        std::string expected;
        const char* p = buf;
        for (; *p != 'e'; ++p)
            if (*p != '.') expected += *p;
        const Decimal18 d = SignificantDigits18(ToExtended(v));
        ASSERT_EQ(std::string(d.digits, 18), expected) << buf;
        ASSERT_EQ(d.exponent, std::atoi(p + 1)) << buf;
    };
    for (int i = 0; i < 200000; ++i) {
        // Random mantissas over the whole range the program formats.
        const long double v = std::ldexp(static_cast<long double>(next() | (1ULL << 63)),
                                         int(next() % 60) - 64 - 14);
        check(v);
    }
    for (int ticks = 0; ticks <= 60000; ++ticks) check(0.01L * (ticks * 0.5f));
    for (int p = 10; p <= 100; ++p) check(p * 0.1L);
    check(0.0L);
    check(1e20L);  // outside the fast path
}

}  // namespace
