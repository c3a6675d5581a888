// Events: messages dispatched to controls, clicks through the native
// widgets, handlers that throw or free their own control, CreateForm and
// the timer's delivery.
#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/Exception.h"
#include "forms/Form.h"
#include "forms/GroupBox.h"
#include "forms/Image.h"
#include "forms/Label.h"
#include "forms/Resources.h"
#include "forms/Shape.h"
#include "forms/Timer.h"
#include "forms/TrackBar.h"

#include <gtest/gtest.h>

#include "forms/native/qt/QtTesting.h"
#include "support/MessageHook.h"

#include <chrono>
#include <thread>
#include <utility>

#include <QApplication>
#include <QEnterEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

QWidget* NativeWidgetOf(const TControl* control);
void SendMouse(QWidget* w, QEvent::Type type, QPoint pos);

namespace {

// Runs the message loop for `ms` milliseconds.
void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}


// An event handler whose behaviour each test supplies.
class THandler : public TObject {
public:
    explicit THandler(std::function<void(TObject*)> action = {}) : Action(std::move(action)) {}
    void Handle(TObject* sender) {
        ++Count;
        if (Action) Action(sender);
    }
    TNotifyEvent Event() { return TNotifyEvent(this, &THandler::Handle); }
    int Count = 0;
    std::function<void(TObject*)> Action;
};

// A plain form with no layout, for controls built in code.
class TEventForm : public TForm {
public:
    using TForm::TForm;
    const char* ClassName() const override { return "TEventForm"; }
};

// Lights up under the pointer: takes the enter and leave messages itself.
class THoverImage : public TImage {
public:
    using TImage::TImage;
    void Dispatch(TMessage& message) override {
        switch (message.Msg) {
        case CM_MOUSEENTER: ++Enters; break;
        case CM_MOUSELEAVE: ++Leaves; break;
        default: TImage::Dispatch(message); break;
        }
    }
    int Enters = 0;
    int Leaves = 0;
};

class EventTest : public ::testing::Test {
protected:
    template <class T>
    T* Add(int left, int top, int width, int height) {
        auto* c = new T(form.get());
        c->SetParent(form.get());
        c->SetBounds(left, top, width, height);
        return c;
    }
    // The form's window: graphic controls get the pointer through it.
    QWidget* Window() { return NativeWidgetOf(form.get()); }
    void MoveTo(QWidget* w, QPoint pos) {
        QMouseEvent e(QEvent::MouseMove, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void Leave(QWidget* w) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
    }
    void ClickAt(QWidget* w, QPoint press, QPoint release) {
        SendMouse(w, QEvent::MouseButtonPress, press);
        SendMouse(w, QEvent::MouseButtonRelease, release);
    }
    std::unique_ptr<TEventForm> form = std::make_unique<TEventForm>(nullptr);
};

TEST_F(EventTest, MouseEnterAndLeaveReachTheOverridingControl) {
    auto* image = Add<THoverImage>(10, 10, 40, 30);
    TMessage enter{CM_MOUSEENTER};
    TMessage leave{CM_MOUSELEAVE};
    image->Dispatch(enter);
    image->Dispatch(leave);
    image->Dispatch(leave);
    EXPECT_EQ(image->Enters, 1);
    EXPECT_EQ(image->Leaves, 2);

    // The same through the pointer moving over the form's window.
    QWidget* w = Window();
    ASSERT_NE(w, nullptr);
    MoveTo(w, QPoint(15, 15));
    MoveTo(w, QPoint(20, 25));
    EXPECT_EQ(image->Enters, 2);
    MoveTo(w, QPoint(60, 15));
    EXPECT_EQ(image->Leaves, 3);
    MoveTo(w, QPoint(49, 39));  // its last pixel
    EXPECT_EQ(image->Enters, 3);
    Leave(w);
    EXPECT_EQ(image->Leaves, 4);
}

// Later graphic controls lie above earlier ones, windowed controls above
// them all; the pointer finds what is drawn on top.
TEST_F(EventTest, PointerEntersOnlyTheControlOnTop) {
    auto* below = Add<THoverImage>(10, 10, 40, 30);
    auto* above = Add<THoverImage>(30, 10, 40, 30);
    auto* button = Add<TButton>(60, 10, 40, 30);
    QWidget* w = Window();
    ASSERT_NE(w, nullptr);
    MoveTo(w, QPoint(20, 20));
    EXPECT_EQ(below->Enters, 1);
    MoveTo(w, QPoint(40, 20));  // where both lie
    EXPECT_EQ(below->Leaves, 1);
    EXPECT_EQ(above->Enters, 1);
    // On to the button: Qt tells the button, and the picture is left.
    QWidget* b = NativeWidgetOf(button);
    ASSERT_NE(b, nullptr);
    QEnterEvent enter(QPointF(1, 1), QPointF(61, 11), QPointF(b->mapToGlobal(QPoint(1, 1))));
    QApplication::sendEvent(b, &enter);
    EXPECT_EQ(above->Leaves, 1);
    EXPECT_EQ(below->Enters, 1);
}

TEST_F(EventTest, PointerOverAControlShowsItsCursor) {
    auto* image = Add<TImage>(10, 10, 40, 30);
    image->SetCursor(TCursor::crHandPoint);
    QWidget* w = Window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    MoveTo(w, QPoint(15, 15));
    EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor);
    image->SetCursor(TCursor::crDefault);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    image->SetCursor(TCursor::crHandPoint);
    MoveTo(w, QPoint(60, 15));
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(EventTest, MouseEnterAndLeaveAreHarmlessToAPlainControl) {
    auto* image = Add<TImage>(10, 10, 40, 30);
    THandler click;
    image->OnClick = click.Event();
    for (unsigned msg : {CM_MOUSEENTER, CM_MOUSELEAVE, 0x1234u}) {
        TMessage m{msg};
        image->Dispatch(m);
    }
    QWidget* w = Window();
    ASSERT_NE(w, nullptr);
    MoveTo(w, QPoint(15, 15));
    Leave(w);
    EXPECT_EQ(click.Count, 0);
}

struct TMouseStep {
    unsigned Msg;
    int X, Y;
};

struct TClickCase {
    const char* Name;
    std::vector<TMouseStep> Steps;
    bool Enabled;
    int Clicks;
};

// The control is 40 × 30.
const TClickCase ClickCases[] = {
    {"DownUpInside", {{LM_LBUTTONDOWN, 1, 1}, {LM_LBUTTONUP, 2, 3}}, true, 1},
    {"UpAtLastPixel", {{LM_LBUTTONDOWN, 0, 0}, {LM_LBUTTONUP, 39, 29}}, true, 1},
    {"UpRightOfIt", {{LM_LBUTTONDOWN, 1, 1}, {LM_LBUTTONUP, 40, 3}}, true, 0},
    {"UpBelowIt", {{LM_LBUTTONDOWN, 1, 1}, {LM_LBUTTONUP, 3, 30}}, true, 0},
    {"UpLeftOfIt", {{LM_LBUTTONDOWN, 1, 1}, {LM_LBUTTONUP, -1, 3}}, true, 0},
    {"UpAboveIt", {{LM_LBUTTONDOWN, 1, 1}, {LM_LBUTTONUP, 3, -20}}, true, 0},
    {"UpWithoutDown", {{LM_LBUTTONUP, 1, 1}}, true, 0},
    {"SecondUpAfterClick", {{LM_LBUTTONDOWN, 1, 1}, {LM_LBUTTONUP, 1, 1}, {LM_LBUTTONUP, 1, 1}}, true, 1},
    {"PressAgainAfterOutside",
     {{LM_LBUTTONDOWN, 1, 1}, {LM_LBUTTONUP, 90, 1}, {LM_LBUTTONDOWN, 1, 1}, {LM_LBUTTONUP, 1, 1}}, true, 1},
    {"Disabled", {{LM_LBUTTONDOWN, 1, 1}, {LM_LBUTTONUP, 1, 1}}, false, 0},
};

class ClickTest : public EventTest, public ::testing::WithParamInterface<TClickCase> {};

TEST_P(ClickTest, ClickNeedsPressAndReleaseInside) {
    const TClickCase& c = GetParam();
    auto* image = Add<TImage>(10, 10, 40, 30);
    image->SetEnabled(c.Enabled);
    THandler click;
    image->OnClick = click.Event();
    for (const auto& step : c.Steps) {
        TMessage m{step.Msg, 0, MakeMousePos(step.X, step.Y)};
        image->Dispatch(m);
    }
    EXPECT_EQ(click.Count, c.Clicks);
}

INSTANTIATE_TEST_SUITE_P(Mouse, ClickTest, ::testing::ValuesIn(ClickCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Clicks in the form's window, which lies at (0, 0): a picture at
// (10, 10, 40 × 30) under test, and what else the case adds.
struct TNativeClickCase {
    const char* Name;
    QPoint Press, Release;
    bool Enabled;
    int Clicks;
    const char* Add;  // "" / "above" (a picture over it) / "disabled above" / "button"
};

const TNativeClickCase NativeClickCases[] = {
    {"Inside", {15, 15}, {16, 17}, true, 1, ""},
    {"ReleasedOutside", {15, 15}, {55, 17}, true, 0, ""},
    {"PressedOutside", {5, 5}, {15, 15}, true, 0, ""},
    {"Disabled", {15, 15}, {15, 15}, false, 0, ""},
    {"UnderAnotherPicture", {40, 20}, {40, 20}, true, 0, "above"},
    {"BesideThePictureAbove", {15, 20}, {15, 20}, true, 1, "above"},
    {"UnderADisabledPicture", {40, 20}, {40, 20}, true, 1, "disabled above"},
    {"UnderAButton", {40, 20}, {40, 20}, true, 0, "button"},
};

class NativeClickTest : public EventTest, public ::testing::WithParamInterface<TNativeClickCase> {};

TEST_P(NativeClickTest, ReachesTheEnabledControlOnTop) {
    const TNativeClickCase& c = GetParam();
    auto* image = Add<TImage>(10, 10, 40, 30);
    image->SetEnabled(c.Enabled);
    THandler click([&](TObject* sender) { EXPECT_EQ(sender, image); });
    image->OnClick = click.Event();
    const std::string_view add = c.Add;
    THandler other;
    if (add == "button") {
        Add<TButton>(30, 10, 40, 30)->OnClick = other.Event();
    } else if (!add.empty()) {
        auto* above = Add<TImage>(30, 10, 40, 30);
        above->SetEnabled(add == "above");
        above->OnClick = other.Event();
    }
    form->SetBounds(0, 0, 120, 60);
    form->Show();
    QWidget* w = Window();
    ASSERT_NE(w, nullptr);
    // Qt gives a press to the child widget under the pointer.
    QWidget* target = w->childAt(c.Press) ? w->childAt(c.Press) : w;
    const QPoint offset = target == w ? QPoint() : target->pos();
    ClickAt(target, c.Press - offset, c.Release - offset);
    EXPECT_EQ(click.Count, c.Clicks);
    EXPECT_EQ(other.Count, add == "above" || add == "button" ? 1 - c.Clicks : 0);
}

INSTANTIATE_TEST_SUITE_P(Mouse, NativeClickTest, ::testing::ValuesIn(NativeClickCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EventTest, ControlsInAGroupBoxGetTheirClicksThroughIt) {
    auto* box = Add<TGroupBox>(10, 10, 100, 80);
    auto* image = new TImage(form.get());
    image->SetParent(box);
    image->SetBounds(20, 20, 40, 30);
    THandler click;
    image->OnClick = click.Event();
    QWidget* b = NativeWidgetOf(box);
    ASSERT_NE(b, nullptr);
    ClickAt(b, QPoint(25, 25), QPoint(25, 25));
    EXPECT_EQ(click.Count, 1);
    ClickAt(b, QPoint(5, 25), QPoint(5, 25));
    EXPECT_EQ(click.Count, 1);
}

TEST_F(EventTest, HandlerMayFreeItsOwnGraphicControl) {
    auto* image = Add<TImage>(10, 10, 40, 30);
    THandler click([&](TObject*) { delete image; });
    image->OnClick = click.Event();
    QWidget* w = Window();
    ASSERT_NE(w, nullptr);
    MoveTo(w, QPoint(15, 15));
    ClickAt(w, QPoint(15, 15), QPoint(15, 15));
    EXPECT_EQ(click.Count, 1);
    EXPECT_EQ(form->ControlCount(), 0);
    EXPECT_EQ(form->ComponentCount(), 0);
    // The pointer moves on from where the picture was.
    MoveTo(w, QPoint(16, 16));
    Leave(w);
    QApplication::processEvents();
}

TEST_F(EventTest, HandlerMayFreeItsOwnButton) {
    auto* button = Add<TButton>(10, 10, 75, 25);
    THandler click([&](TObject*) { delete button; });
    button->OnClick = click.Event();
    QWidget* w = NativeWidgetOf(button);
    ASSERT_NE(w, nullptr);
    SendMouse(w, QEvent::MouseButtonPress, QPoint(5, 5));
    SendMouse(w, QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_EQ(click.Count, 1);
    EXPECT_EQ(form->ControlCount(), 0);
    QApplication::processEvents();
}

TEST_F(EventTest, HandlerMayFreeItsOwnTrackBar) {
    auto* bar = new TTrackBar(form.get());
    bar->SetParent(form.get());
    bar->SetBounds(10, 10, 150, 30);
    THandler change([&](TObject*) { delete bar; });
    bar->OnChange = change.Event();
    QWidget* w = NativeWidgetOf(bar);
    ASSERT_NE(w, nullptr);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(w, &key);
    EXPECT_EQ(change.Count, 1);
    EXPECT_EQ(form->ControlCount(), 0);
}

TEST_F(EventTest, KeysOnTheNativeSliderScrollTheTrackBar) {
    auto* bar = new TTrackBar(form.get());
    bar->SetParent(form.get());
    bar->SetBounds(10, 10, 150, 30);
    bar->SetPosition(10);  // 0..10, already at the end
    THandler change;
    bar->OnChange = change.Event();
    QWidget* w = NativeWidgetOf(bar);
    ASSERT_NE(w, nullptr);
    struct {
        Qt::Key Key;
        int Position;
    } steps[] = {{Qt::Key_End, 10}, {Qt::Key_Left, 9}, {Qt::Key_PageUp, 7}, {Qt::Key_Home, 0},
                 {Qt::Key_Down, 1}, {Qt::Key_PageDown, 3}};
    int n = 0;
    for (const auto& s : steps) {
        QKeyEvent key(QEvent::KeyPress, s.Key, Qt::NoModifier);
        QApplication::sendEvent(w, &key);
        ++n;
        EXPECT_EQ(bar->Position(), s.Position) << "key " << n;
        EXPECT_EQ(change.Count, n) << "key " << n;  // also at the end
    }
}

TEST_F(EventTest, ExceptionFromAButtonHandlerIsShownAndTheProgramGoesOn) {
    MessageHook hook;
    auto* button = Add<TButton>(10, 10, 75, 25);
    THandler click([](TObject*) { throw Exception("Chyba tla\xE8\xEDtka"); });
    button->OnClick = click.Event();
    QWidget* w = NativeWidgetOf(button);
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 2; ++i) {
        SendMouse(w, QEvent::MouseButtonPress, QPoint(5, 5));
        SendMouse(w, QEvent::MouseButtonRelease, QPoint(5, 5));
    }
    EXPECT_EQ(click.Count, 2);
    EXPECT_EQ(hook.Messages, (std::vector<std::string>{"Chyba tla\xE8\xEDtka", "Chyba tla\xE8\xEDtka"}));
}

// ---- Timer ----------------------------------------------------------------------

// The timer's rules are the backend suite's (tests/forms/rules); here only
// that Qt's timer wakes it about once an interval.
TEST(Timer, DeliversAboutOneEventPerInterval) {
    TTimer timer(nullptr);
    THandler tick;
    timer.OnTimer = tick.Event();
    timer.SetInterval(10);
    // Thirty events take 300 ms; never less. A stall of the shared machine
    // may make them late, so the bound from above is only that they come.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 400 && tick.Count < 30; ++i) RunFor(5);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(tick.Count, 30);
    EXPECT_GE(elapsed, std::chrono::milliseconds(290));
}

// What a timer's handler changes is painted in one frame when it returns,
// or at the window's next frame when it painted less than a frame ago.
// Whatever each event changed (a bar with a border growing and shrinking, a
// label over the bar, a reading alone, a reading with a shape on top of
// it), the screen at the next event, once no paint waits, must be what a
// full repaint draws. A message box opened by one event must not stop the
// frames of another timer while it is up.
class TimerFrameTest : public EventTest {
protected:
    ~TimerFrameTest() override { native::qt::SetFramePeriod(std::chrono::nanoseconds(-1)); }
    // Found once: the search changes the form's caption.
    QWidget* Window() {
        if (!FWindow) FWindow = NativeWidgetOf(form.get());
        return FWindow;
    }
    QImage OnScreen() {
        return QGuiApplication::primaryScreen()->grabWindow(Window()->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage Full() { return Window()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static void RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) RunFor(5);
    }

private:
    QWidget* FWindow = nullptr;
};

TEST_F(TimerFrameTest, EachEventIsPaintedAsAFullRepaintWould) {
    form->SetBounds(0, 0, 240, 90);
    auto* bar = Add<TShape>(10, 40, 0, 20);
    bar->SetBrushColor(clRed);
    bar->SetPenColor(clBlack);
    auto* over = Add<TLabel>(30, 42, 10, 10);
    over->SetTransparent(true);
    auto* reading = Add<TLabel>(150, 5, 10, 10);
    auto* covered = Add<TLabel>(150, 50, 10, 10);
    auto* onTop = Add<TShape>(160, 55, 8, 30);
    onTop->SetBrushColor(clBlack);
    for (TLabel* l : {over, reading, covered}) l->SetFont({"Arial Narrow", 27, clWindowText, false});
    form->Show();
    TTimer timer(form.get());
    int mismatches = 0;
    const auto seconds = [](int n) { return std::to_string(n / 10) + "," + std::to_string(n % 10) + " s"; };
    // A late wake-up delivers the events it owes back to back and paints
    // once after the last: the screen shows an event's frame only at the
    // next wake-up, so only a handler that starts one is compared.
    auto last = std::chrono::steady_clock::now();
    THandler tick([&](TObject*) {
        const int n = tick.Count;
        const bool newWakeUp = std::chrono::steady_clock::now() - last >= std::chrono::milliseconds(2);
        if (n > 1 && newWakeUp && !native::qt::PaintWaiting(*form) && OnScreen() != Full() && ++mismatches <= 3)
            ADD_FAILURE() << "the screen after event " << n - 1 << " differs from a full repaint";
        // Most events change one label alone, as the readings do; one of
        // them has a shape on top.
        if (n % 2) reading->SetCaption(seconds(n));
        else covered->SetCaption(seconds(n));
        if (n % 3 == 0) {
            over->SetCaption(std::to_string(n) + " \xB0" "C");
            bar->SetWidth(n < 40 ? n * 5 : 200 - (n - 40) * 30);
        }
        if (n % 10 == 0) bar->SetHeight(n % 20 == 0 ? 14 : 24);
        if (n == 45) timer.SetEnabled(false);
        last = std::chrono::steady_clock::now();
    });
    timer.OnTimer = tick.Event();
    timer.SetInterval(10);
    RunUntil([&] { return !timer.Enabled(); });
    RunFor(50);
    EXPECT_EQ(tick.Count, 45);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(OnScreen(), Full());
}

// Counts the paints of one widget.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* w) { w->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++Paints;
        return false;
    }
};

// However many timer events fall due within a frame, the window paints
// once: the first event at once (its last paint is long past), the rest at
// the next frame, which here never comes. A press of a native button
// paints at once all the same, and takes what waits along.
TEST_F(TimerFrameTest, EventsWithinAFramePaintOnceAndAPressPaintsAtOnce) {
    form->SetBounds(0, 0, 200, 60);
    auto* reading = Add<TLabel>(10, 10, 10, 10);
    reading->SetFont({"Arial Narrow", 27, clWindowText, false});
    reading->SetCaption("0");
    auto* button = Add<TButton>(120, 10, 70, 30);
    form->Show();
    // Activation repaints the window: over before the count starts.
    RunUntil([&] { return Window()->isActiveWindow(); });
    RunFor(50);
    native::qt::SetFramePeriod(std::chrono::hours(1));
    TPaintCounter window(Window());
    TTimer timer(form.get());
    THandler tick([&](TObject*) {
        reading->SetCaption(std::to_string(tick.Count));
        if (tick.Count == 30) timer.SetEnabled(false);
    });
    timer.OnTimer = tick.Event();
    timer.SetInterval(10);
    RunUntil([&] { return !timer.Enabled(); });
    RunFor(30);
    ASSERT_EQ(tick.Count, 30);
    EXPECT_EQ(window.Paints, 1);
    EXPECT_TRUE(native::qt::PaintWaiting(*form));
    const QImage firstEvent = OnScreen();
    EXPECT_NE(firstEvent, Full());

    QWidget* b = NativeWidgetOf(button);
    SendMouse(b, QEvent::MouseButtonPress, QPoint(5, 5));
    RunFor(30);
    EXPECT_FALSE(native::qt::PaintWaiting(*form));
    EXPECT_EQ(OnScreen(), Full()) << "the press did not paint the window, or not what waited";
    SendMouse(b, QEvent::MouseButtonRelease, QPoint(5, 5));
    RunFor(30);
    EXPECT_EQ(reading->Caption(), "30");
    EXPECT_EQ(OnScreen(), Full());
}

TEST_F(TimerFrameTest, AnotherTimerKeepsPaintingWhileAMessageBoxIsUp) {
    form->SetBounds(0, 0, 200, 60);
    auto* reading = Add<TLabel>(10, 10, 10, 10);
    reading->SetFont({"Arial Narrow", 27, clWindowText, false});
    reading->SetCaption("0");
    form->Show();
    // The real message box this time; closed below.
    const auto hook = std::exchange(Application->OnShowMessage, nullptr);
    TTimer failing(form.get()), counting(form.get());
    std::string whenTheBoxOpened, painted;
    THandler count([&](TObject*) { reading->SetCaption(std::to_string(count.Count)); });
    THandler fail([&](TObject*) {
        failing.SetEnabled(false);
        // Looks at the screen once the other timer has moved on, then closes the box.
        QTimer::singleShot(50, [&] {
            const int from = count.Count;
            RunUntil([&] { return count.Count >= from + 5 && !native::qt::PaintWaiting(*form); });
            painted = OnScreen() == Full() ? reading->Caption() : "not what a full repaint draws";
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        whenTheBoxOpened = reading->Caption();
        throw Exception("Chyba");
    });
    failing.OnTimer = fail.Event();
    counting.OnTimer = count.Event();
    failing.SetInterval(20);
    counting.SetInterval(10);
    RunUntil([&] { return !painted.empty(); });
    counting.SetEnabled(false);
    Application->OnShowMessage = hook;
    ASSERT_FALSE(painted.empty()) << "the message box never appeared";
    EXPECT_NE(painted, whenTheBoxOpened);
    EXPECT_NE(painted, "not what a full repaint draws");
}

}  // namespace
