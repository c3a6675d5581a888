// What a backend reports (native/Inbound.h) and the two kinds of loop, over
// the backend that shows nothing: a desktop's, which blocks until the
// program ends, and a host's (a browser's), which calls back.
#include "forms/Application.h"
#include "forms/Exception.h"
#include "forms/Exit.h"
#include "forms/Form.h"
#include "forms/GroupBox.h"
#include "forms/Label.h"
#include "forms/Shape.h"
#include "forms/Timer.h"
#include "forms/native/Inbound.h"
#include "forms/native/Native.h"
#include "forms/native/null/NullBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace null = native::null;

// A main form with no stored layout; its handlers are the test's.
class TSeamForm : public TForm {
public:
    using TForm::TForm;
    const char* ClassName() const override { return "TSeamForm"; }
    void AfterConstruction() override {
        SetBounds(0, 0, 200, 100);
        Timer = new TTimer(this);
        Timer->SetInterval(10);
        Timer->OnTimer = TNotifyEvent(this, &TSeamForm::TimerTick);
        OnActivate = TNotifyEvent(this, &TSeamForm::FormActivate);
    }
    void FormActivate(TObject*) {
        ++Activations;
        if (ActivateFails) throw Exception("activation failed");
    }
    void TimerTick(TObject*) {
        ++Ticks;
        if (OnTick) OnTick();
    }
    TTimer* Timer = nullptr;
    int Activations = 0;
    int Ticks = 0;
    bool ActivateFails = false;
    std::function<void()> OnTick;
};

TSeamForm* MainForm = nullptr;

// The same program over both loops.
class LoopTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        null::ResetLoop();
        null::SetHostOwnsLoop(Hosted());
        null::SetClock(0);
        Application->OnShowMessage = [this](const std::string& m) { shown.push_back(m); };
        Application->CreateForm(MainForm);
    }
    void TearDown() override {
        // A hosted program that is still running ends as its user would;
        // forms of a program never run go with it.
        if (Application->MainForm() && null::LoopRunning()) inbound::CloseRequested(*Application->MainForm());
        while (Application->ComponentCount() > 0) delete Application->Components(Application->ComponentCount() - 1);
        Application->OnShowMessage = nullptr;
        null::ResetLoop();
    }
    bool Hosted() const { return GetParam(); }
    // Runs the program; where the host owns the loop, then the host's
    // callbacks. What Run throws is the entry routine's.
    void RunProgram() {
        Application->Run();
        if (Hosted()) null::RunPosted();
    }
    void WakeAt(std::int64_t ms) {
        null::Post([ms] {
            null::SetClock(ms * 1000000);
            if (MainForm) inbound::TimerWoke(*MainForm->Timer);
        });
    }
    std::vector<std::string> shown;
};

TEST_P(LoopTest, AFailedStartIsThrownFromRunWithTheFormsFreed) {
    MainForm->ActivateFails = true;
    WakeAt(10);
    try {
        Application->Run();
        ADD_FAILURE() << "Run returned";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "activation failed");
    }
    EXPECT_TRUE(shown.empty()) << "shown inside Run instead of by its caller";
    EXPECT_EQ(Application->MainForm(), nullptr) << "the forms are freed";
}

TEST_P(LoopTest, TheProgramRunsFromEventsUntilItsMainFormCloses) {
    auto* outside = new TTimer(nullptr);  // owned by nobody: still stopped at the end
    outside->SetInterval(500);
    const int stopsBefore = null::StopSoundCalls();
    WakeAt(10);
    WakeAt(30);  // two events owed
    // Hosted, the forms go as soon as the event is over; a desktop's Run
    // frees them once its loop has returned.
    null::Post([this] { EXPECT_EQ(inbound::CloseRequested(*MainForm), !Hosted()); });
    WakeAt(40);  // never: the program is over

    RunProgram();
    EXPECT_EQ(Application->MainForm(), nullptr) << "the forms are freed";
    EXPECT_FALSE(null::LoopRunning());
    EXPECT_TRUE(shown.empty());
    if (Hosted()) {
        // The process lives on: nothing of the program may.
        EXPECT_EQ(null::WakeInterval(*outside), 0u);
        EXPECT_GT(null::StopSoundCalls(), stopsBefore);
    }
    delete outside;
}

TEST_P(LoopTest, RunReturnsWhenTheProgramIsOverOrWhereTheHostOwnsTheLoopWhenItHasStarted) {
    WakeAt(10);
    int ticksInLoop = -1;
    null::Post([&] { ticksInLoop = MainForm->Ticks; });
    Application->Run();
    if (!Hosted()) {
        EXPECT_EQ(ticksInLoop, 1) << "the events ran inside Run";
        EXPECT_EQ(Application->MainForm(), nullptr) << "and the forms are freed";
        return;
    }
    EXPECT_EQ(ticksInLoop, -1) << "no event ran inside Run";
    ASSERT_EQ(Application->MainForm(), MainForm);
    EXPECT_EQ(MainForm->Ticks, 0);
    EXPECT_EQ(MainForm->Activations, 1);
    EXPECT_TRUE(MainForm->Visible());
    EXPECT_TRUE(null::LoopRunning());
    EXPECT_EQ(null::WakeInterval(*MainForm->Timer), 10u);

    // From now on a handler's exception is shown, never thrown to the host.
    MainForm->OnTick = [] { throw Exception("tick failed"); };
    EXPECT_EQ(null::RunPosted(), 2);
    EXPECT_EQ(MainForm->Ticks, 1);
    EXPECT_EQ(shown, std::vector<std::string>{"tick failed"});
}

TEST_P(LoopTest, ClosingTheMainFormFromATimerEndsTheProgramAfterTheEvent) {
    MainForm->OnTick = [] {
        MainForm->Close();
        // Still here until the handler is done.
        EXPECT_NE(Application->MainForm(), nullptr);
    };
    WakeAt(10);
    WakeAt(20);  // never
    RunProgram();
    EXPECT_EQ(Application->MainForm(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "HostOwned" : "Blocking"; });

TEST(Halt, StopsEveryTimerAndTheSoundAndTheHostsCallbacks) {
    null::ResetLoop();
    null::SetHostOwnsLoop(true);
    native::RunMessageLoop();
    TTimer a(nullptr), b(nullptr);
    a.SetInterval(10);
    b.SetInterval(1000);
    const int stops = null::StopSoundCalls();
    null::Post([] { ADD_FAILURE() << "called back after the halt"; });
    Application->Halt();
    EXPECT_EQ(null::WakeInterval(a), 0u);
    EXPECT_EQ(null::WakeInterval(b), 0u);
    EXPECT_EQ(null::StopSoundCalls(), stops + 1);
    EXPECT_EQ(null::RunPosted(), 0);
    null::ResetLoop();
}

// Frame batching: what a timer event's handlers change is painted when
// they are done, each window's controls in turn, the last told so.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TSeamForm>(nullptr);
        form->AfterConstruction();
        form->Show();
        box = new TGroupBox(form.get());
        box->SetParent(form.get());
        box->SetBounds(100, 0, 100, 100);
        onForm = Add(form.get(), 10, 10);
        onBox = Add(box, 10, 10);
        other = std::make_unique<TSeamForm>(nullptr);
        other->AfterConstruction();
        other->Show();
        onOther = Add(other.get(), 0, 0);
        for (TControl* c : std::initializer_list<TControl*>{form.get(), box, other.get()}) {
            null::TakeInvalidated(*c);
            null::TakePainted(*c);
        }
        null::SetClock(10 * 1000000);
    }
    TShape* Add(TWinControl* parent, int left, int top) {
        auto* s = new TShape(parent);
        s->SetParent(parent);
        s->SetBounds(left, top, 20, 20);
        return s;
    }
    std::unique_ptr<TSeamForm> form, other;
    TGroupBox* box = nullptr;
    TShape *onForm = nullptr, *onBox = nullptr, *onOther = nullptr;
};

TEST_F(FrameTest, ATimerEventsChangesArePaintedOnceItsHandlersAreDone) {
    form->OnTick = [this] {
        onForm->SetBrushColor(clRed);
        onOther->SetBrushColor(clRed);
        onBox->SetBrushColor(clRed);
        onForm->SetLeft(40);
        // Nothing reaches the backend while the handlers run.
        EXPECT_TRUE(null::TakeInvalidated(*form).empty());
        EXPECT_TRUE(null::TakeInvalidated(*box).empty());
    };
    EXPECT_TRUE(inbound::TimerWoke(*form->Timer));
    const auto formPaints = null::TakePainted(*form);
    const auto boxPaints = null::TakePainted(*box);
    const auto otherPaints = null::TakePainted(*other);
    ASSERT_EQ(formPaints.size(), 1u);
    ASSERT_EQ(boxPaints.size(), 1u);
    ASSERT_EQ(otherPaints.size(), 1u);
    // The form's areas in the order they were marked; the box follows in
    // the same window, so the form is told more follows.
    EXPECT_EQ(formPaints[0].Areas, (std::vector<TRect>{TRect::Bounds(10, 10, 20, 20), TRect::Bounds(10, 10, 20, 20),
                                                       TRect::Bounds(40, 10, 20, 20)}));
    EXPECT_TRUE(formPaints[0].More);
    EXPECT_EQ(boxPaints[0].Areas, (std::vector<TRect>{TRect::Bounds(10, 10, 20, 20)}));
    EXPECT_FALSE(boxPaints[0].More);
    EXPECT_FALSE(otherPaints[0].More);

    // Outside a timer event a change goes to the backend at once.
    onForm->SetBrushColor(clBlack);
    EXPECT_EQ(null::TakeInvalidated(*form), (std::vector<TRect>{TRect::Bounds(40, 10, 20, 20)}));
    EXPECT_TRUE(null::TakePainted(*form).empty());
}

TEST_F(FrameTest, WhatIsGoneOrHiddenByTheEndOfTheFrameIsNotPainted) {
    form->OnTick = [this] {
        onOther->SetBrushColor(clRed);
        other->Hide();
        onBox->SetBrushColor(clRed);
        delete box;
        onForm->SetBrushColor(clRed);
    };
    inbound::TimerWoke(*form->Timer);
    EXPECT_TRUE(null::TakePainted(*other).empty());
    const auto formPaints = null::TakePainted(*form);
    ASSERT_EQ(formPaints.size(), 1u);
    EXPECT_FALSE(formPaints[0].More) << "the freed box no longer follows";
}

TEST_F(FrameTest, AMessageBoxInsideTheFramePaintsWhatChangedBeforeIt) {
    std::vector<size_t> paintedWhenShown;
    Application->OnShowMessage = [&](const std::string&) { paintedWhenShown.push_back(null::TakePainted(*form).size()); };
    form->OnTick = [this] {
        onForm->SetBrushColor(clRed);
        throw Exception("tick failed");
    };
    inbound::TimerWoke(*form->Timer);
    Application->OnShowMessage = nullptr;
    EXPECT_EQ(paintedWhenShown, std::vector<size_t>{1});
}

TEST_F(FrameTest, AChangeOfScaleTellsEveryNativeControlAndRepaintsEveryWindow) {
    for (TControl* c : std::initializer_list<TControl*>{form.get(), box, other.get()}) null::TakeChanged(*c);
    inbound::ScaleChanged();
    EXPECT_EQ(null::TakeChanged(*box), unsigned(native::chBounds | native::chFont));
    EXPECT_EQ(null::TakeChanged(*form), 0u) << "a form keeps its window; its client is repainted";
    EXPECT_EQ(null::TakeInvalidated(*form), (std::vector<TRect>{TRect::Bounds(0, 0, 200, 100)}));
    EXPECT_EQ(null::TakeInvalidated(*box), (std::vector<TRect>{TRect::Bounds(0, 0, 100, 100)}));
    EXPECT_EQ(null::TakeInvalidated(*other), (std::vector<TRect>{TRect::Bounds(0, 0, 200, 100)}));
}

TEST(Pointer, APressSaysWhetherAGraphicControlTookItAndWhetherTheTargetLives) {
    auto* form = new TSeamForm(nullptr);
    form->AfterConstruction();
    auto* shape = new TShape(form);
    shape->SetParent(form);
    shape->SetBounds(10, 10, 20, 20);
    const auto miss = inbound::PointerPressed(*form, 150, 50);
    EXPECT_FALSE(miss.Taken);
    EXPECT_TRUE(miss.Alive);
    const auto hit = inbound::PointerPressed(*form, 15, 15);
    EXPECT_TRUE(hit.Taken);
    EXPECT_TRUE(hit.Alive);
    // A click handler that frees the window (here at the release).
    struct TFreer : TObject {
        TForm* form;
        void Click(TObject*) { delete form; }
    } freer;
    freer.form = form;
    shape->OnClick = TNotifyEvent(&freer, &TFreer::Click);
    const auto release = inbound::PointerReleased(*form, 15, 15);
    EXPECT_TRUE(release.Taken);
    EXPECT_FALSE(release.Alive);
}

TEST(Regional, TheFrameworkAsksTheBackendEveryTime) {
    null::SetDecimalSeparator(',');
    EXPECT_EQ(native::RegionalDecimalSeparator(), ',');
    null::SetDecimalSeparator('.');
    EXPECT_EQ(native::RegionalDecimalSeparator(), '.');
}

}  // namespace
