// The framework's own rules over a backend that shows nothing: what is
// painted in which order, which rectangles are repainted, where the
// pointer goes, how the timer keeps its schedule, and how events and the
// start-up deliver exceptions. None of it needs a window system.
#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/Exception.h"
#include "forms/Form.h"
#include "forms/GroupBox.h"
#include "forms/Label.h"
#include "forms/Shape.h"
#include "forms/Timer.h"
#include "forms/native/null/NullBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Counts the clicks its Click handler is given.
struct TClickCounter : TObject {
    explicit TClickCounter(int* n) : N(n) {}
    int* N;
    void Click(TObject*) { ++*N; }
};

using native::null::TakeInvalidated;

class TPlainForm : public TForm {
public:
    using TForm::TForm;
    const char* ClassName() const override { return "TPlainForm"; }
};

// Records what is drawn, one line per call.
class TRecordingCanvas : public TCanvas {
public:
    void FillRect(const TRect& r, TColor c) override { Log.push_back("fill " + Str(r) + " " + std::to_string(c)); }
    void PaintText(const TFont&, int x, int y, const std::string& text, const TRect& area, const TRect& clip) override {
        Log.push_back("text " + text + " at " + std::to_string(x) + "," + std::to_string(y) + " in " + Str(area) + " clip " + Str(clip));
    }
    int TextWidth(const TFont&, const std::string& text) override { return int(text.size()) * 10; }
    void Draw(int x, int y, const TBitmapData&, const TRect& source) override {
        Log.push_back("draw at " + std::to_string(x) + "," + std::to_string(y) + " " + Str(source));
    }
    static std::string Str(const TRect& r) {
        return "[" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
               std::to_string(r.Bottom) + "]";
    }
    std::vector<std::string> Log;
};

// Takes the pointer messages itself and counts them.
class TProbe : public TShape {
public:
    using TShape::TShape;
    void Dispatch(TMessage& m) override {
        Seen.push_back(m);
        auto alive = LifeToken();
        if (OnMessage) OnMessage(m);
        if (!alive.expired()) TShape::Dispatch(m);  // the handler may have freed it
    }
    std::vector<TMessage> Seen;
    std::function<void(TMessage&)> OnMessage;
    std::vector<unsigned> Numbers() const {
        std::vector<unsigned> n;
        for (const TMessage& m : Seen) n.push_back(m.Msg);
        return n;
    }
};

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TPlainForm>(nullptr);
        form->SetBounds(0, 0, 200, 100);
        form->SetColor(clWhite);
    }
    template <class T>
    T* Add(int left, int top, int width, int height, TWinControl* parent = nullptr) {
        auto* c = new T(form.get());
        c->SetParent(parent ? parent : form.get());
        c->SetBounds(left, top, width, height);
        return c;
    }
    std::unique_ptr<TPlainForm> form;
};

TEST_F(RulesTest, GraphicControlsPaintInCreationOrderOverTheUncoveredBackground) {
    auto* bar = Add<TShape>(10, 10, 50, 20);
    bar->SetBrushColor(clRed);
    auto* text = Add<TLabel>(20, 12, 30, 10);
    text->SetCaption("ab");
    text->SetTransparent(true);
    auto* hidden = Add<TShape>(0, 0, 200, 100);
    hidden->SetVisible(false);
    Add<TButton>(0, 0, 200, 100);  // windowed: its own window paints it

    const TColor white = form->Color();
    TRecordingCanvas inside, outside;
    form->PaintControls(inside, {TRect{12, 12, 40, 20}}, &white);
    // The bar covers the area: no background, bar then the label above it.
    EXPECT_EQ(inside.Log, (std::vector<std::string>{"fill [12,12,40,20] 255", "text ab at 20,12 in [20,12,31,20] clip [20,12,31,24]"}));

    form->PaintControls(outside, {TRect{0, 0, 15, 15}}, &white);
    ASSERT_GE(outside.Log.size(), 2u);
    EXPECT_EQ(outside.Log[0], "fill [0,0,15,15] 16777215");  // the form's own colour first
    EXPECT_EQ(outside.Log[1], "fill [10,10,15,15] 0");       // then the bar's border

    TRecordingCanvas box;  // a group box paints no background of its own
    form->PaintControls(box, {TRect{100, 60, 110, 70}}, nullptr);
    EXPECT_TRUE(box.Log.empty());
}

TEST_F(RulesTest, AControlAnOpaqueOneAboveCoversIsNotPainted) {
    Add<TShape>(10, 10, 100, 20);  // the rod
    auto* bar = Add<TShape>(10, 10, 30, 20);
    bar->SetBrushColor(clRed);
    const TColor white = form->Color();
    // The bar's new strip: the rod beneath it is painted over whole.
    TRecordingCanvas strip;
    form->PaintControls(strip, {TRect{38, 10, 40, 30}}, &white);
    EXPECT_EQ(strip.Log, (std::vector<std::string>{"fill [38,10,40,30] 0", "fill [38,11,39,29] 255"}));
    // Past the bar's end the rod shows, and is painted.
    TRecordingCanvas past;
    form->PaintControls(past, {TRect{38, 10, 45, 30}}, &white);
    ASSERT_FALSE(past.Log.empty());
    EXPECT_EQ(past.Log[0], "fill [38,10,45,30] 0");
}

TEST_F(RulesTest, ARightAlignedLabelEndsItsTextAtItsRightEdge) {
    auto* right = Add<TLabel>(100, 0, 50, 10);
    right->SetAutoSize(false);
    right->SetBounds(100, 0, 50, 10);
    right->SetAlignment(TAlignment::taRightJustify);
    right->SetCaption("abc");  // 30 wide on the recording canvas
    TRecordingCanvas c;
    form->PaintControls(c, {TRect{100, 0, 150, 10}}, nullptr);
    ASSERT_EQ(c.Log.size(), 2u);  // its own background, then the text
    EXPECT_EQ(c.Log[1], "text abc at 120,0 in [100,0,150,10] clip [100,0,150,10]");
}

struct TInvalidateCase {
    const char* name;
    std::function<void(TShape&, TLabel&)> change;
    std::vector<TRect> expected;
};

const TInvalidateCase InvalidateCases[] = {
    {"BarGrowsKeepingItsCorner", [](TShape& s, TLabel&) { s.SetWidth(30); },
     {TRect{29, 10, 40, 30}}},
    {"BarGetsLower", [](TShape& s, TLabel&) { s.SetHeight(10); },
     {TRect{10, 19, 30, 30}}},
    {"BarMoves", [](TShape& s, TLabel&) { s.SetLeft(50); },
     {TRect{10, 10, 30, 30}, TRect{50, 10, 70, 30}}},
    {"BarHides", [](TShape& s, TLabel&) { s.SetVisible(false); }, {TRect{10, 10, 30, 30}}},
    {"BarRecoloured", [](TShape& s, TLabel&) { s.SetBrushColor(clBlack); }, {TRect{10, 10, 30, 30}}},
    // Same length: from the first changed byte, less a margin, to where the
    // unchanged end starts, plus the margin.
    {"ReadingChangesItsLastDigit", [](TShape&, TLabel& l) { l.SetCaption("1,24 s"); },
     {TRect{100 + 3 * 6 - 4, 50, 100 + 4 * 6 + 4, 64}}},
    {"ReadingUnchanged", [](TShape&, TLabel& l) { l.SetCaption("1,23 s"); }, {}},
    // Auto-sized and longer: the old and the new rectangle.
    {"ReadingGrows", [](TShape&, TLabel& l) { l.SetCaption("10,23 s"); },
     {TRect{100 + 1 * 6 - 4, 50, 136, 64}, TRect{100, 50, 136, 64}, TRect{100, 50, 142, 64}}},
};

void PrintTo(const TInvalidateCase& c, std::ostream* os) { *os << c.name; }

class InvalidateTest : public RulesTest, public ::testing::WithParamInterface<TInvalidateCase> {};

TEST_P(InvalidateTest, RepaintsWhatChanged) {
    auto* bar = Add<TShape>(10, 10, 20, 20);
    auto* reading = Add<TLabel>(100, 50, 0, 0);
    reading->SetFont({"Arial Narrow", 12, clWindowText, false});
    reading->SetCaption("1,23 s");
    TakeInvalidated(*form);
    GetParam().change(*bar, *reading);
    EXPECT_EQ(TakeInvalidated(*form), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Changes, InvalidateTest, ::testing::ValuesIn(InvalidateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RulesTest, AFreedGraphicControlRepaintsWhatItCovered) {
    auto* bar = Add<TShape>(10, 10, 20, 20);
    TakeInvalidated(*form);
    delete bar;
    EXPECT_EQ(TakeInvalidated(*form), (std::vector<TRect>{TRect{10, 10, 30, 30}}));
}

TEST_F(RulesTest, ThePointerHoversTheTopmostGraphicControlUnlessAWindowLiesAbove) {
    auto* below = Add<TProbe>(0, 0, 100, 50);
    auto* above = Add<TProbe>(50, 0, 100, 50);
    above->SetCursor(TCursor::crHandPoint);
    Add<TButton>(120, 0, 50, 50);

    form->MouseMoved(10, 10);
    EXPECT_EQ(below->Numbers(), (std::vector<unsigned>{CM_MOUSEENTER}));
    EXPECT_EQ(form->CurrentCursor(), TCursor::crDefault);
    form->MouseMoved(60, 10);  // where both lie: the later one is on top
    EXPECT_EQ(below->Numbers(), (std::vector<unsigned>{CM_MOUSEENTER, CM_MOUSELEAVE}));
    EXPECT_EQ(above->Numbers(), (std::vector<unsigned>{CM_MOUSEENTER}));
    EXPECT_EQ(form->CurrentCursor(), TCursor::crHandPoint);
    form->MouseMoved(61, 11);  // no news while it stays
    EXPECT_EQ(above->Seen.size(), 1u);
    form->MouseMoved(130, 10);  // the button's window lies above
    EXPECT_EQ(above->Numbers(), (std::vector<unsigned>{CM_MOUSEENTER, CM_MOUSELEAVE}));
    EXPECT_EQ(form->HoveredControl(), nullptr);
    form->MouseMoved(60, 10);
    form->MouseLeft();
    EXPECT_EQ(above->Numbers().back(), CM_MOUSELEAVE);
    EXPECT_EQ(form->CurrentCursor(), TCursor::crDefault);
}

TEST_F(RulesTest, APressIsCapturedUntilTheReleaseWhereverThePointerGoes) {
    auto* a = Add<TProbe>(0, 0, 40, 40);
    auto* b = Add<TProbe>(50, 0, 40, 40);
    int clicks = 0;
    TClickCounter counter{&clicks};
    a->OnClick = TNotifyEvent(&counter, &TClickCounter::Click);

    EXPECT_TRUE(form->MousePressed(5, 6));
    EXPECT_TRUE(form->MouseReleased(60, 6));  // released over b: a gets it
    ASSERT_EQ(a->Seen.size(), 2u);
    EXPECT_EQ(a->Seen[0].Msg, LM_LBUTTONDOWN);
    EXPECT_EQ(a->Seen[0].LParam, MakeMousePos(5, 6));
    EXPECT_EQ(a->Seen[1].LParam, MakeMousePos(60, 6));  // in a's own coordinates, outside it
    EXPECT_TRUE(b->Seen.empty());
    EXPECT_EQ(clicks, 0);

    EXPECT_TRUE(form->MousePressed(5, 6));
    EXPECT_TRUE(form->MouseReleased(7, 8));
    EXPECT_EQ(clicks, 1);

    b->SetEnabled(false);
    EXPECT_FALSE(form->MousePressed(60, 6)) << "a disabled control takes no press";
    EXPECT_FALSE(form->MouseReleased(60, 6));
    EXPECT_FALSE(form->MousePressed(150, 90)) << "nothing there: the window's own";
}

// A drawn tab stop as the native side drives it: the focus, then key
// messages through Perform. Enter presses at once, Space on its release;
// nothing without the focus or while disabled.
struct TKeyRow {
    const char* name;
    bool focused, enabled;
    std::vector<TMessage> keys;
    int clicks;
};

TEST_F(RulesTest, AFocusedDrawnControlIsPressedBySpaceOrEnter) {
    const TMessage enter{LM_KEYDOWN, LK_RETURN, 0, 0}, down{LM_KEYDOWN, LK_SPACE, 0, 0},
        up{LM_KEYUP, LK_SPACE, 0, 0}, letter{LM_KEYDOWN, 'A', 0, 0};
    const TKeyRow rows[] = {
        {"Enter", true, true, {enter}, 1},
        {"Space pressed and released", true, true, {down, up}, 1},
        {"Space held down", true, true, {down}, 0},
        {"a release without its press", true, true, {up}, 0},
        {"a letter", true, true, {letter}, 0},
        {"not focused", false, true, {enter, down, up}, 0},
        {"disabled", true, false, {enter, down, up}, 0},
    };
    for (const TKeyRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto* picture = Add<TProbe>(10, 10, 20, 20);
        int clicks = 0;
        TClickCounter counter{&clicks};
        picture->OnClick = TNotifyEvent(&counter, &TClickCounter::Click);
        picture->SetEnabled(row.enabled);
        picture->FocusChanged(row.focused);
        for (TMessage m : row.keys) picture->Perform(m);
        EXPECT_EQ(clicks, row.clicks);
        delete picture;
    }
    // Space pressed, then the focus goes: its release presses nothing.
    auto* picture = Add<TProbe>(10, 10, 20, 20);
    int clicks = 0;
    TClickCounter counter{&clicks};
    picture->OnClick = TNotifyEvent(&counter, &TClickCounter::Click);
    picture->FocusChanged(true);
    TMessage d = down, u = up;
    picture->Perform(d);
    picture->FocusChanged(false);
    picture->FocusChanged(true);
    picture->Perform(u);
    EXPECT_EQ(clicks, 0);
}

TEST_F(RulesTest, TheFocusMarkIsARingAroundTheFocusedDrawnControlAboveEverything) {
    auto* picture = Add<TShape>(20, 20, 10, 10);
    auto* cover = Add<TShape>(0, 0, 60, 60);  // created later, so drawn above the picture
    cover->SetBrushColor(clWhite);
    TakeInvalidated(*form);
    picture->FocusChanged(true);
    EXPECT_EQ(TakeInvalidated(*form), (std::vector<TRect>{TRect{17, 17, 33, 33}}));

    TRecordingCanvas canvas;
    const TColor white = form->Color();
    form->PaintControls(canvas, {TRect{0, 0, 200, 100}}, &white);
    // After the last control: 2 x 2 squares around the picture, outside
    // it, dark and light in turn.
    const auto first = std::find(canvas.Log.begin(), canvas.Log.end(), "fill [17,17,19,19] 0");
    ASSERT_NE(first, canvas.Log.end());
    EXPECT_EQ(*(first + 1), "fill [19,17,21,19] 16777215");
    int squares = 0;
    for (auto it = first; it != canvas.Log.end(); ++it) {
        TRect r;
        unsigned colour = 1;
        ASSERT_EQ(std::sscanf(it->c_str(), "fill [%d,%d,%d,%d] %u", &r.Left, &r.Top, &r.Right, &r.Bottom, &colour), 5) << *it;
        EXPECT_TRUE((TRect{17, 17, 33, 33}).Contains(r) && r.Intersect(TRect{20, 20, 30, 30}).Empty()) << *it;
        EXPECT_TRUE(colour == clBlack || colour == clWhite) << *it;
        ++squares;
    }
    EXPECT_EQ(squares, 8 + 8 + 6 + 6);

    // A repaint of only the corner draws only the corner's squares.
    TRecordingCanvas corner;
    form->PaintControls(corner, {TRect{30, 30, 40, 40}}, &white);
    EXPECT_EQ(std::count(corner.Log.begin(), corner.Log.end(), "fill [31,31,33,33] 0"), 1);
    EXPECT_EQ(std::count(corner.Log.begin(), corner.Log.end(), "fill [17,17,19,19] 0"), 0);

    picture->FocusChanged(false);
    EXPECT_EQ(TakeInvalidated(*form), (std::vector<TRect>{TRect{17, 17, 33, 33}}));
    TRecordingCanvas after;
    form->PaintControls(after, {TRect{0, 0, 200, 100}}, &white);
    EXPECT_EQ(std::count(after.Log.begin(), after.Log.end(), "fill [17,17,19,19] 0"), 0);
}

// Numbered ones first, in any parent; the others in creation order.
TEST_F(RulesTest, DrawnTabStopsAreOrderedAcrossTheWindow) {
    auto* box = Add<TGroupBox>(100, 0, 100, 100);
    auto* inBox = Add<TShape>(10, 10, 10, 10, box);
    auto* unnumbered = Add<TShape>(0, 0, 10, 10);
    auto* second = Add<TShape>(20, 0, 10, 10);
    auto* first = Add<TShape>(40, 0, 10, 10);
    Add<TShape>(60, 0, 10, 10);  // not a tab stop
    for (TShape* s : {inBox, unnumbered, second, first}) s->SetTabStop(true);
    second->SetTabOrder(1);
    first->SetTabOrder(0);
    EXPECT_EQ(TWinControl::DrawnTabStops(*inBox), (std::vector<TControl*>{first, second, inBox, unnumbered}));
}

TEST_F(RulesTest, AHandlerMayFreeTheControlThePointerIsOn) {
    auto* a = Add<TProbe>(0, 0, 40, 40);
    a->OnMessage = [a](TMessage& m) {
        if (m.Msg == CM_MOUSEENTER || m.Msg == LM_LBUTTONDOWN) delete a;
    };
    form->MouseMoved(5, 5);
    EXPECT_EQ(form->HoveredControl(), nullptr);
    auto* b = Add<TProbe>(0, 0, 40, 40);
    b->OnMessage = [b](TMessage& m) {
        if (m.Msg == LM_LBUTTONDOWN) delete b;
    };
    EXPECT_TRUE(form->MousePressed(5, 5));
    EXPECT_FALSE(form->MouseReleased(5, 5)) << "the capture went with the control";
}

// A timer's schedule against the backend's clock.
class TimerRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        native::null::SetClock(0);
        timer = std::make_unique<TTimer>(nullptr);
        timer->OnTimer = TNotifyEvent(&counter, &TCounter::Tick);
        timer->SetInterval(10);
    }
    void WakeAt(std::int64_t ms) {
        native::null::SetClock(ms * 1000000);
        timer->Wake(ms * 1000000);
    }
    struct TCounter : TObject {
        int n = 0;
        std::function<void()> also;
        void Tick(TObject*) {
            ++n;
            if (also) also();
        }
    } counter;
    std::unique_ptr<TTimer> timer;
};

TEST_F(TimerRuleTest, LateWakeUpsDeliverTheEventsOwedUpToTen) {
    EXPECT_EQ(native::null::WakeInterval(*timer), 10u);
    WakeAt(10);
    EXPECT_EQ(counter.n, 1);
    WakeAt(19);  // early: still one event per wake-up
    EXPECT_EQ(counter.n, 2);
    WakeAt(50);  // three intervals owed
    EXPECT_EQ(counter.n, 5);
    WakeAt(1000);  // a long stall is not made up in a burst
    EXPECT_EQ(counter.n, 6);
    WakeAt(1010);  // and the schedule goes on from there
    EXPECT_EQ(counter.n, 7);
}

TEST_F(TimerRuleTest, AHandlerThatStopsOrFreesTheTimerEndsTheCatchUp) {
    counter.also = [this] {
        if (counter.n == 2) timer->SetEnabled(false);
    };
    WakeAt(50);
    EXPECT_EQ(counter.n, 2);
    EXPECT_EQ(native::null::WakeInterval(*timer), 0u);

    timer->SetEnabled(true);  // a new schedule from now (50 ms)
    counter.also = [this] { timer.reset(); };
    WakeAt(100);
    EXPECT_EQ(counter.n, 3);
}

TEST_F(TimerRuleTest, AnExceptionFromOnTimerIsShownAndTheEventsGoOn) {
    std::vector<std::string> shown;
    auto saved = Application->OnShowMessage;
    Application->OnShowMessage = [&](const std::string& m) { shown.push_back(m); };
    counter.also = [this] {
        if (counter.n == 2) throw EAbort();  // silently
        throw Exception("tick failed");
    };
    WakeAt(30);
    Application->OnShowMessage = saved;
    EXPECT_EQ(counter.n, 3);
    EXPECT_EQ(shown, (std::vector<std::string>(2, "tick failed")));
}

TEST_F(TimerRuleTest, ADisabledTimerOrOneWithoutIntervalDeliversNothing) {
    timer->SetEnabled(false);
    EXPECT_EQ(native::null::WakeInterval(*timer), 0u);
    WakeAt(100);  // a stray wake-up
    timer->Tick();
    EXPECT_EQ(counter.n, 0);
    timer->SetEnabled(true);
    timer->SetInterval(0);
    EXPECT_EQ(native::null::WakeInterval(*timer), 0u);
    WakeAt(200);
    EXPECT_EQ(counter.n, 0);
}

TEST_F(TimerRuleTest, ANewIntervalOrEnablingStartsANewScheduleFromThatMoment) {
    native::null::SetClock(35 * 1000000);
    timer->SetInterval(100);  // from 35 ms on
    EXPECT_EQ(native::null::WakeInterval(*timer), 100u);
    WakeAt(135);
    EXPECT_EQ(counter.n, 1);
    WakeAt(334);  // one owed (at 235), the next not yet due
    EXPECT_EQ(counter.n, 2);

    timer->SetEnabled(false);
    native::null::SetClock(1000 * 1000000);
    timer->SetEnabled(true);  // from 1000 ms on, nothing owed from before
    WakeAt(1100);
    EXPECT_EQ(counter.n, 3);
    WakeAt(1300);
    EXPECT_EQ(counter.n, 5);
}

// Start-up: what escapes the main form's first showing and activation
// reaches Run's caller; later, the loop shows it.
class TActivatingForm : public TForm {
public:
    using TForm::TForm;
    const char* ClassName() const override { return "TActivatingForm"; }
    void AfterConstruction() override { OnCreate(this); }  // no stored layout
    void FormActivate(TObject*) {
        ++Activations;
        if (Throw) throw Exception("activation failed");
    }
    int Activations = 0;
    bool Throw = true;
};

TEST(StartUp, AnExceptionFromTheFirstActivationReachesRunsCaller) {
    std::vector<std::string> shown;
    Application->OnShowMessage = [&](const std::string& m) { shown.push_back(m); };
    TActivatingForm* form = nullptr;
    Application->CreateForm(form);
    form->OnActivate = TNotifyEvent(form, &TActivatingForm::FormActivate);
    try {
        Application->Run();
        ADD_FAILURE() << "Run returned";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "activation failed");
    }
    EXPECT_TRUE(shown.empty()) << "shown inside Run instead of by its caller";
    EXPECT_EQ(Application->MainForm(), nullptr) << "the forms are freed";

    // Once started, the loop shows what escapes and goes on.
    Application->CreateForm(form);
    form->OnActivate = TNotifyEvent(form, &TActivatingForm::FormActivate);
    form->Throw = false;
    form->Show();  // activated here: the start is over
    form->Throw = true;
    EXPECT_NO_THROW(Application->Deliver(*form, [form] { form->Activated(); }));
    EXPECT_EQ(shown, (std::vector<std::string>{"activation failed"}));
    delete form;
    Application->OnShowMessage = nullptr;
}

TEST(Delivery, EAbortIsSilentAndAFreedTargetIsReported) {
    std::vector<std::string> shown;
    Application->OnShowMessage = [&](const std::string& m) { shown.push_back(m); };
    auto* shape = new TShape(nullptr);
    EXPECT_TRUE(Application->Deliver(*shape, [] { throw EAbort(); }));
    EXPECT_TRUE(Application->Deliver(*shape, [] { throw std::runtime_error("loud"); }));
    EXPECT_FALSE(Application->Deliver(*shape, [shape] { delete shape; }));
    EXPECT_EQ(shown, (std::vector<std::string>{"loud"}));
    Application->OnShowMessage = nullptr;
}

}  // namespace
