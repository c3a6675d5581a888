// The run controls: the run-state table and its transitions, the sliders,
// and whole runs checked against the model after every timer event.
#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace apptest;

// Every test gets its own window; owned frees it, and f is only a shortcut into it, valid from
// SetUp on.
class RunControls : public ::testing::Test {
protected:
    void SetUp() override {
        owned = NewMainWindow();
        f = owned.get();
    }
    void Ticks(int n) {
        // Calls Tick whether or not the timer is enabled, so that tests can show an event with the
        // timer off changing nothing.
        for (int i = 0; i < n; ++i) f->Timer1->Tick();
    }
    std::unique_ptr<TForm1> owned;
    TForm1* f = nullptr;
};

// What Reset leaves: a bar width of 1, unlike the 0 of a new window or of a slider move, so the
// two screens are not interchangeable.
const TRodScreen Cleared{"0 \xB0" "C", "0 s", 1, 65, 65};

TEST_F(RunControls, StartsIdleWithEmptyBars) {
    EXPECT_EQ(RunStateOf(*f), TRunState::Idle);
    EXPECT_EQ(f->Button2->Caption(), "Pauza");
    const TRodScreen fresh{"0 \xB0" "C", "0 s", 0, 65, 65};
    EXPECT_EQ(UpperRod(*f), fresh);
    EXPECT_EQ(LowerRod(*f), fresh);
    // A timer event while idle does nothing (the timer is off).
    f->Timer1->Tick();
    EXPECT_EQ(LowerRod(*f), fresh);
    EXPECT_EQ(ElapsedTicks, 0.0f);
}

// Button presses in sequence, with the state, pause caption and time after each.
TEST_F(RunControls, Transitions) {
    struct TStep {
        const char* what;
        std::function<void()> act;
        TRunState state;
        std::string caption;
        float ticks;
    };
    // Each step starts from the state the one before it left, so rows cannot be reordered or
    // removed singly. The expected time follows the steps: 5 events give 5, the pause holds it,
    // and 2 more give 7.
    const std::vector<TStep> steps = {
        {"Start", [&] { Click(f->Button1); }, TRunState::Running, "Pauza", 0},
        {"5 events", [&] { Ticks(5); }, TRunState::Running, "Pauza", 5},
        {"Pause", [&] { Click(f->Button2); }, TRunState::Paused, Continue, 5},
        {"events while paused", [&] { Ticks(3); }, TRunState::Paused, Continue, 5},
        {"Continue", [&] { Click(f->Button2); }, TRunState::Running, "Pauza", 5},
        {"2 events", [&] { Ticks(2); }, TRunState::Running, "Pauza", 7},
        {"Pause", [&] { Click(f->Button2); }, TRunState::Paused, Continue, 7},
        // Start during a pause restarts from 0; the pause button keeps its caption.
        {"Start while paused", [&] { Click(f->Button1); }, TRunState::Running, Continue, 0},
        {"4 events", [&] { Ticks(4); }, TRunState::Running, Continue, 4},
        {"pause button pauses", [&] { Click(f->Button2); }, TRunState::Paused, Continue, 4},
        {"Continue", [&] { Click(f->Button2); }, TRunState::Running, "Pauza", 4},
        {"Start while running", [&] { Click(f->Button1); }, TRunState::Running, "Pauza", 0},
        {"Reset", [&] { Click(f->Button3); }, TRunState::Idle, "Pauza", 0},
        {"pause button is dead", [&] { Click(f->Button2); }, TRunState::Idle, "Pauza", 0},
        {"Start", [&] { Click(f->Button1); }, TRunState::Running, "Pauza", 0},
        {"Pause", [&] { Click(f->Button2); }, TRunState::Paused, Continue, 0},
        {"Reset while paused", [&] { Click(f->Button3); }, TRunState::Idle, "Pauza", 0},
        {"Reset while idle", [&] { Click(f->Button3); }, TRunState::Idle, "Pauza", 0},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(RunStateOf(*f), step.state);
        EXPECT_EQ(f->Button2->Caption(), step.caption);
        EXPECT_EQ(ElapsedTicks, step.ticks);
    }
}

TEST_F(RunControls, StartKeepsReadingsAndBarsUntilTheFirstEvent) {
    Click(f->Button1);
    Ticks(40);
    Click(f->Button2);
    const TRodScreen upper = UpperRod(*f), lower = LowerRod(*f);
    EXPECT_EQ(lower, ModelRod(100, 40));
    Click(f->Button1);
    EXPECT_EQ(ElapsedTicks, 0.0f);
    EXPECT_EQ(UpperRod(*f), upper);
    EXPECT_EQ(LowerRod(*f), lower);
    // The restart set the time to 0 while the screen still showed tick 40; this first event must
    // therefore show tick 1, not 41.
    f->Timer1->Tick();
    EXPECT_EQ(UpperRod(*f), ModelRod(100, 1));
    EXPECT_EQ(LowerRod(*f), ModelRod(100, 1));
}

TEST_F(RunControls, ResetClearsReadingsButKeepsRodSizes) {
    // Comes before Start because the slider is locked during a run. 65 * 40 / 100 gives the height
    // of 26 expected after Reset.
    f->trcS2->Scrolled(40);
    Click(f->Button1);
    Ticks(120);
    Click(f->Button3);
    EXPECT_EQ(RunStateOf(*f), TRunState::Idle);
    EXPECT_EQ(ElapsedTicks, 0.0f);
    EXPECT_EQ(UpperRod(*f), Cleared);
    EXPECT_EQ(LowerRod(*f), (TRodScreen{"0 \xB0" "C", "0 s", 1, 26, 26}));
    EXPECT_EQ(f->lblNazev2->Caption(), "4.00");
    EXPECT_EQ(f->Label8->Caption(), "4.00 cm");
    // The timer stays off: events change nothing.
    f->Timer1->Tick();
    EXPECT_EQ(UpperRod(*f), Cleared);
}

TEST_F(RunControls, SlidersAreLockedWhileARunIsUnderway) {
    Click(f->Button1);
    for (TTrackBar* s : {f->trcS1, f->trcS2}) {
        s->Scrolled(30);
        s->ScrollBy(TTrackBar::TScrollKey::Home);
        EXPECT_EQ(s->Position(), 100) << s->Name();
    }
    // The lock covers a pause too; the Reset further down lifts it.
    Click(f->Button2);
    f->trcS2->ScrollBy(TTrackBar::TScrollKey::PageUp);
    EXPECT_EQ(f->trcS2->Position(), 100);
    EXPECT_EQ(f->Shape2->Height(), 65);
    // The speed stays free.
    f->TrackBar1->Scrolled(2);
    EXPECT_EQ(TickStep, 10.0f);
    Click(f->Button3);
    f->trcS2->Scrolled(30);
    EXPECT_EQ(f->trcS2->Position(), 30);
}

TEST_F(RunControls, LowerSliderSizesTheRodAndEmptiesTheBars) {
    struct TRow {
        int p;
        const char* crossSection;
        int thickness;
    };
    // This run and its Reset leave the bars at width 1, so the zero widths expected in the first
    // row can only come from the slider move.
    Click(f->Button1);
    Ticks(50);
    Click(f->Button3);
    // The thicknesses fit 65 * p / 100 rounded down: 33 gives 21.45 and so 21, 10 gives 6.5 and so
    // 6.
    for (const TRow& row : std::vector<TRow>{{10, "1.00", 6}, {33, "3.30", 21}, {50, "5.00", 32},
                                             {99, "9.90", 64}, {100, "10.00", 65}}) {
        SCOPED_TRACE(row.p);
        f->trcS2->Scrolled(row.p);
        EXPECT_EQ(f->trcS2->Position(), row.p);
        EXPECT_EQ(f->lblNazev2->Caption(), row.crossSection);
        EXPECT_EQ(f->Label8->Caption(), std::string(row.crossSection) + " cm");
        EXPECT_EQ(f->Label12->Left(), f->Label8->Left() + f->Label8->Width() + 2);
        EXPECT_EQ(LowerRod(*f), (TRodScreen{"0 \xB0" "C", "0 s", 0, row.thickness, row.thickness}));
        EXPECT_EQ(UpperRod(*f), (TRodScreen{"0 \xB0" "C", "0 s", 0, 65, 65}));
        EXPECT_EQ(f->lblNazev1->Caption(), "10.00");
        EXPECT_EQ(RunStateOf(*f), TRunState::Idle);
    }
    // The keys move by the slider's steps and stop at its ends.
    f->trcS2->ScrollBy(TTrackBar::TScrollKey::Home);
    EXPECT_EQ(f->trcS2->Position(), 10);
    f->trcS2->ScrollBy(TTrackBar::TScrollKey::LineUp);
    EXPECT_EQ(f->trcS2->Position(), 10);
    EXPECT_EQ(f->Shape2->Height(), 6);
    f->trcS2->ScrollBy(TTrackBar::TScrollKey::PageDown);
    EXPECT_EQ(f->trcS2->Position(), 12);
    EXPECT_EQ(f->lblNazev2->Caption(), "1.20");
}

// The upper rod's slider is hidden, but its handler serves it the same way.
TEST_F(RunControls, UpperSliderHandler) {
    f->trcS1->SetPosition(20);
    f->trcS1Change(f->trcS1);
    EXPECT_EQ(f->Label4->Caption(), "2.00 cm");
    EXPECT_EQ(f->Label11->Left(), f->Label4->Left() + f->Label4->Width() + 2);
    EXPECT_EQ(f->lblNazev1->Caption(), "2.00");
    // Only the upper rod may change: 65 * 20 / 100 gives 13, while Shape2 must keep its 65.
    EXPECT_EQ(f->Shape1->Height(), 13);
    EXPECT_EQ(f->Teplo1->Height(), 13);
    EXPECT_EQ(f->Shape2->Height(), 65);
}

TEST_F(RunControls, SpeedSlider) {
    // The slider starts at 1, so that position is tried after 2, where a handler that did nothing
    // would leave a step of 10 behind.
    const std::vector<std::pair<int, float>> rows = {{0, 0.5f}, {2, 10.0f}, {1, 1.0f}, {0, 0.5f}};
    for (auto [position, step] : rows) {
        f->TrackBar1->Scrolled(position);
        EXPECT_EQ(TickStep, step) << position;
    }
    f->TrackBar1->ScrollBy(TTrackBar::TScrollKey::PageDown);
    EXPECT_EQ(TickStep, 1.0f);
    f->TrackBar1->ScrollBy(TTrackBar::TScrollKey::End);
    EXPECT_EQ(TickStep, 10.0f);
    f->TrackBar1->ScrollBy(TTrackBar::TScrollKey::LineDown);  // already at the end
    EXPECT_EQ(TickStep, 10.0f);

    // A change of speed during a run takes effect at the next event.
    Click(f->Button1);
    Ticks(3);
    f->TrackBar1->Scrolled(0);
    Ticks(3);
    // Three events of 10 and three of 0.5 make 31.5; these values are exact in float, so plain
    // equality works.
    EXPECT_EQ(ElapsedTicks, 31.5f);
    EXPECT_EQ(LowerRod(*f), ModelRod(100, 31.5f));
}

TEST_F(RunControls, FinishedRunLeavesItsReadings) {
    f->TrackBar1->Scrolled(2);
    f->trcS2->Scrolled(50);
    Click(f->Button1);
    Click(f->Button2);
    Click(f->Button1);  // keeps "Pokračovat" through the run
    int events = 0;
    // The limit turns a run that never ends into a wrong count instead of a hang.
    while (f->Timer1->Enabled() && events < 1000) {
        f->Timer1->Tick();
        ++events;
    }
    EXPECT_EQ(events, 60);
    EXPECT_EQ(RunStateOf(*f), TRunState::Idle);
    EXPECT_EQ(f->Button2->Caption(), Continue);
    // The upper rod is full after 300 ticks and holds 3.00 s while the lower one, at half the
    // cross-section, goes on to 600, which is 60 events of 10.
    const TRodScreen upper{"100 \xB0" "C", "3.00 s", 593, 65, 65};
    const TRodScreen lower{"100 \xB0" "C", "6.00 s", 593, 32, 32};
    EXPECT_EQ(UpperRod(*f), upper);
    EXPECT_EQ(LowerRod(*f), lower);

    // Moving the lower slider afterwards empties both bars but keeps the readings.
    f->trcS2->ScrollBy(TTrackBar::TScrollKey::LineUp);
    EXPECT_EQ(f->trcS2->Position(), 49);
    EXPECT_EQ(UpperRod(*f), (TRodScreen{"100 \xB0" "C", "3.00 s", 0, 65, 65}));
    EXPECT_EQ(LowerRod(*f), (TRodScreen{"100 \xB0" "C", "6.00 s", 0, 31, 31}));

    // A new run starts from the beginning.
    Click(f->Button1);
    EXPECT_EQ(RunStateOf(*f), TRunState::Running);
    f->Timer1->Tick();
    // Tick 10 rather than 610, since Start cleared the time, and for the new cross-section of 49.
    EXPECT_EQ(LowerRod(*f), ModelRod(49, 10));
}

// Whole runs, event by event: speed, lower cross-section, events until
// both rods are full, and the lower rod's final time.
struct TRunCase {
    int speed;
    int p;
    // At p 33 the numbers fit a lower rod that is full at 30000 / 33 = 909.09 ticks, so the run
    // ends on the first step past that: 1819 events of 0.5 (909.5), 910 of 1 or 91 of 10. All
    // three show 9.09 s.
    int events;
    const char* lowerTime;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// TRunCase; without it a failed case prints as raw bytes.
void PrintTo(const TRunCase& c, std::ostream* os) {
    *os << "speed " << c.speed << ", p " << c.p << ", " << c.events << " events, \"" << c.lowerTime << "\"";
}

// Takes WithParamInterface rather than TestWithParam because RunControls already derives from
// ::testing::Test, and a second such base would be ambiguous.
class FullRun : public RunControls, public ::testing::WithParamInterface<TRunCase> {};

TEST_P(FullRun, MatchesTheModelAfterEveryEvent) {
    const TRunCase& c = GetParam();
    const float step = c.speed == 0 ? 0.5f : c.speed == 1 ? 1.0f : 10.0f;
    f->TrackBar1->Scrolled(c.speed);
    f->trcS2->Scrolled(c.p);
    Click(f->Button1);
    float ticks = 0;
    int events = 0;
    while (f->Timer1->Enabled() && events < 100000) {
        f->Timer1->Tick();
        ++events;
        // The test keeps its own clock, so a wrong ElapsedTicks cannot slip into the readings
        // expected below.
        ticks = NextTicks(ticks, step);
        // ASSERT ends the test at the first wrong event; with EXPECT a single slip could print
        // thousands of failures.
        ASSERT_EQ(ElapsedTicks, ticks) << "event " << events;
        const TRodScreen upper = ModelRod(100, ticks), lower = ModelRod(c.p, ticks);
        ASSERT_EQ(UpperRod(*f), upper) << "event " << events;
        ASSERT_EQ(LowerRod(*f), lower) << "event " << events;
        // The run must go idle on exactly the event that fills both rods; stopping early or
        // running on shows up here as a wrong state.
        const bool finished = RunFinished(ReadRodAt(100, ticks), ReadRodAt(c.p, ticks));
        ASSERT_EQ(RunStateOf(*f), finished ? TRunState::Idle : TRunState::Running) << "event " << events;
    }
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(f->lblDT->Caption(), "100 \xB0" "C");
    EXPECT_EQ(f->lblt2->Caption(), c.lowerTime);
    EXPECT_EQ(f->lblt1->Caption(), "3.00 s");
    EXPECT_EQ(f->Teplo2->Width(), 593);
}

INSTANTIATE_TEST_SUITE_P(
    SpeedsAndCrossSections, FullRun,
    ::testing::Values(TRunCase{0, 100, 600, "3.00 s"}, TRunCase{0, 50, 1200, "6.00 s"},
                      TRunCase{0, 33, 1819, "9.09 s"}, TRunCase{0, 10, 6000, "30.00 s"},
                      TRunCase{1, 100, 300, "3.00 s"}, TRunCase{1, 50, 600, "6.00 s"},
                      TRunCase{1, 33, 910, "9.09 s"}, TRunCase{1, 10, 3000, "30.00 s"},
                      TRunCase{2, 100, 30, "3.00 s"}, TRunCase{2, 50, 60, "6.00 s"},
                      TRunCase{2, 33, 91, "9.09 s"}, TRunCase{2, 10, 300, "30.00 s"}),
    [](const ::testing::TestParamInfo<TRunCase>& info) {
        // Test names may hold only letters, digits and underscores and must be unique within the
        // suite. Speed and p together give one such as speed0_p33, so a new case must not repeat a
        // pair.
        return "speed" + std::to_string(info.param.speed) + "_p" + std::to_string(info.param.p);
    });

}  // namespace
