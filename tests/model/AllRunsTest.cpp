// Every reading of every run the program can make: each position 10..100 at
// each speed, every timer event until that rod saturates.
#include "model/Model.h"

#include "LongDoubleBits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

const std::string Deg = " \xB0" "C";

// The model as it was written with long double: where that is the x87 type
// it is the reference for every reading.
namespace reference {

const float HeatingCoefficient = std::bit_cast<float>(std::uint32_t{0x3D088889});

// 18 significant digits from glibc's exact printf, then the place asked
// for with halves away from zero.
std::string FormatFixed(long double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", value);
    std::uint64_t digits = 0;
    const char* p = buf;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits = digits * 10 + std::uint64_t(*p - '0');
    const int drop = 17 - std::atoi(p + 1) - decimals;  // digits past the place
    std::uint64_t units = digits;
    if (drop > 18) {
        units = 0;
    } else if (drop > 0) {
        std::uint64_t unit = 1;
        for (int i = 0; i < drop; ++i) unit *= 10;
        units = digits / unit + (digits % unit * 2 >= unit ? 1 : 0);
    } else {
        for (int i = 0; i < -drop; ++i) units *= 10;
    }
    std::string text = std::to_string(units);
    if (text.size() <= std::size_t(decimals)) text.insert(0, std::size_t(decimals) + 1 - text.size(), '0');
    if (decimals > 0) text.insert(text.size() - std::size_t(decimals), 1, ',');
    return text;
}

float Advance(float ticks, float step) { return static_cast<float>(ticks + static_cast<long double>(1.0f) * step); }

RodReading Read(int p, float ticks) {
    const long double section = static_cast<long double>(p) * 0.1L;
    RodReading r;
    r.temperature = static_cast<float>((static_cast<long double>(HeatingCoefficient) * ticks) * section);
    r.saturated = r.temperature > 100.0f;
    if (r.saturated) {
        r.temperatureText = FormatFixed(100.0f, 0) + Deg;
        r.timeText = FormatFixed(1.0L / (section * HeatingCoefficient), 2) + " s";
    } else {
        r.temperatureText = FormatFixed(r.temperature, 0) + Deg;
        r.heatedLength = static_cast<int>((0.01L * r.temperature) * 593.0f);
        r.timeText = FormatFixed(0.01L * ticks, 2) + " s";
    }
    return r;
}

}  // namespace reference

struct TEvent {
    int p, speed, event;
};

// Runs every rod through the model as the timer drives it; stops at the
// first failed assertion.
void ForEachReading(const std::function<void(const TEvent&, const RodReading&)>& visit) {
    for (int speed = 0; speed <= 2; ++speed)
        for (int p = 10; p <= 100; ++p) {
            ElapsedTicks = 0;
            TickStep = *StepForSpeed(speed);
            RodReading r;
            for (int event = 1; !r.saturated; ++event) {
                ASSERT_LE(event, 6000) << "p=" << p << " speed=" << speed << " never saturates";
                AdvanceTicks();
                r = ReadRod(p, ',');
                visit({p, speed, event}, r);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
}

TEST(AllRunsX87Test, EveryReadingIsTheLongDoubleModels) {
    if (!HasX87LongDouble) GTEST_SKIP() << "needs the x87 long double";
    float ticks = 0;
    ForEachReading([&](const TEvent& e, const RodReading& r) {
        if (e.event == 1) ticks = 0;
        ticks = reference::Advance(ticks, *StepForSpeed(e.speed));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(ElapsedTicks), std::bit_cast<std::uint32_t>(ticks));
        const RodReading expected = reference::Read(e.p, ticks);
        const auto where = [&] {
            return "p=" + std::to_string(e.p) + " speed=" + std::to_string(e.speed) +
                   " event=" + std::to_string(e.event);
        };
        ASSERT_EQ(std::bit_cast<std::uint32_t>(r.temperature), std::bit_cast<std::uint32_t>(expected.temperature))
            << where();
        ASSERT_EQ(r.saturated, expected.saturated) << where();
        ASSERT_EQ(r.temperatureText, expected.temperatureText) << where();
        ASSERT_EQ(r.timeText, expected.timeText) << where();
        ASSERT_EQ(r.heatedLength, expected.heatedLength) << where();
    });
}

// The readings above, hashed, so that processors without the x87 unit
// check the same ones.
TEST(AllRunsTest, SameReadingsOnEveryProcessor) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;  // FNV-1a
    const auto add = [&](std::uint64_t word) {
        for (int byte = 0; byte < 8; ++byte) hash = (hash ^ ((word >> (8 * byte)) & 0xFF)) * 0x100000001B3ULL;
    };
    int readings = 0;
    ForEachReading([&](const TEvent&, const RodReading& r) {
        ++readings;
        add(std::bit_cast<std::uint32_t>(ElapsedTicks));
        add(std::bit_cast<std::uint32_t>(r.temperature));
        add(r.saturated);
        add(std::uint64_t(r.heatedLength.value_or(-1)));
        for (const std::string& text : {r.temperatureText, r.timeText}) {
            for (char c : text) add(std::uint8_t(c));
            add(text.size());
        }
    });
    EXPECT_EQ(readings, 219443);
    EXPECT_EQ(hash, 0xbc25cb81e68c951cu) << std::hex << "0x" << hash;
}

}  // namespace
