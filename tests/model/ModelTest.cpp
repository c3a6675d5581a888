/*
 * Drives the rod model as the timer would and checks readings, texts and the end of a run. Restart
 * sets ElapsedTicks and TickStep, globals that keep their values from one test to the next, so a
 * test restarts before it reads a rod. AdvanceTicks then moves the time on, ReadRod turns the
 * current tick count and a position into a reading, and RunFinished judges two readings. Some
 * tests write ElapsedTicks directly to reach a chosen tick.
 */
#include "model/Model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace {

// The literal is split because a hex escape takes in as many hex digits as follow, and C is one.
const std::string Deg = " \xB0" "C";

// A run from Start at the given speed, as the timer drives it.
struct RunResult {
    int events = 0;
    RodReading upper, lower;
};

// An unknown speed has no step to dereference, so only 0, 1 and 2 may be passed.
void Restart(int speed) {
    ElapsedTicks = 0;
    TickStep = *StepForSpeed(speed);
}

// Events until the rod with position p saturates, and its reading then.
RunResult RunUntilSaturated(int p, int speed) {
    Restart(speed);
    RunResult run;
    // The limit ends the loop for a rod that never saturates; the longest worked run takes 6000
    // events. ElapsedTicks stays at the last tick, so a test can read it after the run.
    do {
        AdvanceTicks();
        ++run.events;
        run.lower = ReadRod(p, ',');
    } while (!run.lower.saturated && run.events < 100000);
    return run;
}

struct WorkedCase {
    int p;
    int speed;
    int events;
    const char* finalTime;
};

class WorkedValuesTest : public ::testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedValuesTest, EventsUntilSaturatedAndFinalTime) {
    const WorkedCase& c = GetParam();
    RunResult run = RunUntilSaturated(c.p, c.speed);
    EXPECT_EQ(run.events, c.events);
    EXPECT_EQ(run.lower.timeText, c.finalTime);
    EXPECT_EQ(run.lower.temperatureText, "100" + Deg);
    EXPECT_FALSE(run.lower.heatedLength.has_value());
}

// Position 33 needs 909.09 ticks, so the event count is rounded up to whole steps: 910 of 1 tick,
// 1819 of 0.5, 91 of 10. The time shown is 9,09 s at each speed.
INSTANTIATE_TEST_SUITE_P(Table, WorkedValuesTest, ::testing::Values(
    WorkedCase{100, 1, 300, "3,00 s"}, WorkedCase{50, 1, 600, "6,00 s"},
    WorkedCase{33, 1, 910, "9,09 s"}, WorkedCase{10, 1, 3000, "30,00 s"},
    WorkedCase{100, 0, 600, "3,00 s"}, WorkedCase{50, 0, 1200, "6,00 s"},
    WorkedCase{33, 0, 1819, "9,09 s"}, WorkedCase{10, 0, 6000, "30,00 s"},
    WorkedCase{100, 2, 30, "3,00 s"}, WorkedCase{50, 2, 60, "6,00 s"},
    WorkedCase{33, 2, 91, "9,09 s"}, WorkedCase{10, 2, 300, "30,00 s"}));

TEST(ReadRodTest, FirstEventAtNormalSpeed) {
    Restart(1);
    AdvanceTicks();
    RodReading r = ReadRod(100, ',');
    // One third of a degree, compared bit by bit so that any change in the rounding shows.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r.temperature), 0x3EAAAAABu);
    EXPECT_FALSE(r.saturated);
    EXPECT_EQ(r.temperatureText, "0" + Deg);
    EXPECT_EQ(r.heatedLength, 1);
    EXPECT_EQ(r.timeText, "0,01 s");
}

TEST(ReadRodTest, SaturatesJustAboveOneHundredAtTheExactTick) {
    Restart(1);
    ElapsedTicks = 300;
    RodReading r = ReadRod(100, ',');
    // The next float above 100, 2^-17 away. Saturation needs more than 100, so this tiny excess is
    // what saturates the rod at tick 300.
    EXPECT_FLOAT_EQ(r.temperature, 100.00000763f);
    EXPECT_GT(r.temperature, 100.0f);
    EXPECT_TRUE(r.saturated);
    ElapsedTicks = 299;
    EXPECT_FALSE(ReadRod(100, ',').saturated);
}

TEST(ReadRodTest, OvershootShowsTheExactTimeToOneHundred) {
    // Position 33 saturates at 910 ticks, yet reached 100 °C at 9.0909 s.
    for (int speed : {1, 2}) {
        RunResult run = RunUntilSaturated(33, speed);
        EXPECT_EQ(ElapsedTicks, 910.0f);
        EXPECT_EQ(run.lower.timeText, "9,09 s");
    }
    RunUntilSaturated(33, 0);
    EXPECT_EQ(ElapsedTicks, 909.5f);
}

TEST(ReadRodTest, HalfDegreeShowsOne) {
    // Position 10 on the 15th event at normal speed is exactly 0.5 °C.
    Restart(1);
    for (int i = 0; i < 15; ++i) AdvanceTicks();
    RodReading r = ReadRod(10, ',');
    EXPECT_EQ(r.temperature, 0.5f);
    // Rounding halves to even would give 0 here.
    EXPECT_EQ(r.temperatureText, "1" + Deg);
}

TEST(ReadRodTest, HalfSpeedTimeTextsRoundHalvesUp) {
    Restart(0);
    // The times are 0.005, 0.010, 0.015, 0.020 and 0.025 s; each half hundredth goes up.
    for (const char* expected : {"0,01 s", "0,01 s", "0,02 s", "0,02 s", "0,03 s"}) {
        AdvanceTicks();
        EXPECT_EQ(ReadRod(100, ',').timeText, expected) << ElapsedTicks;
    }
}

TEST(ReadRodTest, SeparatorIsTheCallers) {
    Restart(1);
    ElapsedTicks = 111;
    EXPECT_EQ(ReadRod(100, '.').timeText, "1.11 s");
    EXPECT_EQ(ReadRod(100, ',').timeText, "1,11 s");
    // A full second past saturation, the text still gives the time at which 100 °C was reached.
    ElapsedTicks = 400;
    EXPECT_EQ(ReadRod(100, '.').timeText, "3.00 s");
}

TEST(RunFinishedTest, SaturationIsGreaterEndIsAtLeast) {
    RodReading hot, cold, exactly;
    hot.temperature = 100.00000763f;
    cold.temperature = 99.99f;
    exactly.temperature = 100.0f;
    EXPECT_TRUE(RunFinished(hot, hot));
    EXPECT_FALSE(RunFinished(hot, cold));
    EXPECT_FALSE(RunFinished(cold, hot));
    EXPECT_TRUE(RunFinished(exactly, hot));  // at least, although not saturated
}

TEST(RunFinishedTest, FirstRodWaitsForTheOther) {
    Restart(1);
    bool finished = false;
    int events = 0;
    RodReading firstSaturated;
    while (!finished) {
        AdvanceTicks();
        ++events;
        RodReading upper = ReadRod(100, ','), lower = ReadRod(50, ',');
        if (upper.saturated) {
            // An empty text means no saturated reading is kept yet. Later ones must match the kept
            // one while the other rod heats on from event 300 to 600.
            if (firstSaturated.timeText.empty()) firstSaturated = upper;
            EXPECT_EQ(upper.timeText, firstSaturated.timeText);
            EXPECT_EQ(upper.temperatureText, firstSaturated.temperatureText);
        }
        finished = RunFinished(upper, lower);
        EXPECT_EQ(finished, upper.saturated && lower.saturated);
    }
    EXPECT_EQ(events, 600);
}

TEST(SpeedTest, PositionsToSteps) {
    EXPECT_EQ(StepForSpeed(0), 0.5f);
    EXPECT_EQ(StepForSpeed(1), 1.0f);
    EXPECT_EQ(StepForSpeed(2), 10.0f);
    for (int unknown : {-1, 3, 100}) EXPECT_FALSE(StepForSpeed(unknown).has_value());
}

TEST(GeometryTest, RodThicknessTruncates) {
    // The values fit 0.65 pixels per position with the fraction dropped: 50 gives 32.5, shown as
    // 32.
    const std::pair<int, int> cases[] = {{100, 65}, {99, 64}, {50, 32}, {15, 9}, {10, 6}};
    for (auto [p, px] : cases) EXPECT_EQ(RodThickness(p), px) << p;
}

TEST(TextTest, CrossSectionTexts) {
    EXPECT_EQ(CrossSectionText(100, ','), "10,00");
    EXPECT_EQ(CrossSectionText(100, '.'), "10.00");
    EXPECT_EQ(CrossSectionText(33, ','), "3,30");
    EXPECT_EQ(CrossSectionText(10, ','), "1,00");
    EXPECT_EQ(CrossSectionUnitText(55, ','), "5,50 cm");
    EXPECT_EQ(CrossSectionUnitText(100, '.'), "10.00 cm");
    EXPECT_STREQ(ClearedTemperatureText, "0 \xB0" "C");
    EXPECT_STREQ(ClearedTimeText, "0 s");
}

// Every position at every speed: what must hold for all of them.
class SweepTest : public ::testing::TestWithParam<int> {};

TEST_P(SweepTest, EveryPositionEndsWithTheExactTimeAndNeverGoesBack) {
    const int speed = GetParam();
    for (int p = 10; p <= 100; ++p) {
        Restart(speed);
        // The float is the one nearest 1/30, so the time is about 300 / p seconds: position 50
        // gives 6,00 s at any speed.
        const long double exact = 1.0L / ((p * 0.1L) * std::bit_cast<float>(0x3D088889u));
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.2Lf", exact);
        std::string expectedText = expected;
        expectedText[expectedText.find('.')] = ',';
        expectedText += " s";

        int lastLength = 0;
        float lastT = 0;
        double lastTime = 0;
        bool done = false;
        for (int events = 0; !done; ++events) {
            // Position 10 at half speed is the slowest case, with 6000 events.
            ASSERT_LT(events, 6001) << "p=" << p << " never finishes";
            AdvanceTicks();
            // Read with a point so that std::stod can parse the time below.
            RodReading r = ReadRod(p, '.');
            if (r.saturated) {
                EXPECT_EQ(ReadRod(p, ',').timeText, expectedText) << "p=" << p;
                // RunFinished accepts 100 itself while saturation needs more, so a reading of
                // exactly 100 would make the two disagree below.
                EXPECT_NE(r.temperature, 100.0f);
            } else {
                ASSERT_TRUE(r.heatedLength.has_value());
                EXPECT_GE(*r.heatedLength, lastLength) << "p=" << p;
                EXPECT_LE(*r.heatedLength, 593) << "p=" << p;
                lastLength = *r.heatedLength;
            }
            EXPECT_GE(r.temperature, lastT);
            EXPECT_GE(std::stod(r.timeText), lastTime) << "p=" << p;
            // std::stoi stops at the space before the degree sign, leaving the whole degrees
            // shown.
            EXPECT_GE(std::stoi(r.temperatureText), int(lastT)) << "p=" << p;
            lastT = r.temperature;
            lastTime = std::stod(r.timeText);
            done = RunFinished(r, r);
            EXPECT_EQ(done, r.saturated) << "p=" << p;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, SweepTest, ::testing::Values(0, 1, 2));

}  // namespace
