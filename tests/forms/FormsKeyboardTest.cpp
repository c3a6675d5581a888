// The keyboard as the classic desktop has it: Tab follows each parent's
// tab order, children of a group in place of the group, past hidden and
// disabled controls; the first one has the focus when the window appears;
// Space and Enter press a focused button.
#include "forms/Button.h"
#include "forms/Form.h"
#include "forms/GroupBox.h"
#include "forms/Image.h"
#include "forms/TrackBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

QWidget* NativeWidgetOf(const TControl* control);

namespace {

class TKeyboardForm : public TForm {
public:
    using TForm::TForm;
    const char* ClassName() const override { return "TKeyboardForm"; }
};

class KeyboardTest : public ::testing::Test {
protected:
    template <class T>
    T* Add(const char* name, TWinControl* parent, int tabOrder) {
        auto* c = new T(form.get());
        c->SetName(name);
        c->SetParent(parent);
        c->SetBounds(10 + 80 * parent->ControlCount(), 10, 75, 25);
        if constexpr (std::is_base_of_v<TWinControl, T>)
            if (tabOrder >= 0) c->SetTabOrder(tabOrder);
        return c;
    }
    static std::vector<std::string> Names(const std::vector<TWinControl*>& list) {
        std::vector<std::string> names;
        for (const TWinControl* c : list) names.push_back(c->Name());
        return names;
    }
    // The control that has the focus in the form's window.
    std::string Focused() const {
        QWidget* focus = NativeWidgetOf(form.get())->focusWidget();
        for (int i = 0; i < form->ComponentCount(); ++i) {
            auto* c = dynamic_cast<TControl*>(form->Components(i));
            if (c && NativeWidgetOf(c) == focus) return c->Name();
        }
        return focus ? "(another widget)" : "(none)";
    }
    // Presses Tab (or Shift+Tab) `n` times; the control focused after each.
    std::vector<std::string> Tabs(int n, bool back = false) {
        std::vector<std::string> seen;
        for (int i = 0; i < n; ++i) {
            QWidget* focus = NativeWidgetOf(form.get())->focusWidget();
            if (!focus) break;
            QKeyEvent key(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                          back ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::sendEvent(focus, &key);
            seen.push_back(Focused());
        }
        return seen;
    }
    void SetUp() override { form->SetBounds(0, 0, 600, 200); }
    std::unique_ptr<TKeyboardForm> form = std::make_unique<TKeyboardForm>(nullptr);
};

// Window activation reaches the application through its event queue.
void WaitUntilActive(QWidget* window) {
    for (int i = 0; i < 100 && !window->isActiveWindow(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!window->isActiveWindow()) QThread::msleep(5);
    }
}

using TNames = std::vector<std::string>;

// Created out of order, a group with its own numbering, a picture (never
// focused), one control without a number, one hidden and one disabled.
TEST_F(KeyboardTest, TabFollowsTheTabOrderOfEachParent) {
    Add<TButton>("Unnumbered", form.get(), -1);
    Add<TButton>("Third", form.get(), 3);
    auto* group = Add<TGroupBox>("Group", form.get(), 1);
    group->SetBounds(10, 60, 300, 100);
    Add<TTrackBar>("InGroupSecond", group, 1);
    Add<TImage>("Picture", group, -1);
    Add<TButton>("InGroupFirst", group, 0);
    Add<TButton>("First", form.get(), 0);
    Add<TButton>("Hidden", form.get(), 2)->SetVisible(false);
    Add<TButton>("Disabled", form.get(), 4)->SetEnabled(false);

    std::vector<TWinControl*> list;
    form->GetTabOrderList(list);
    EXPECT_EQ(Names(list), (TNames{"First", "Group", "InGroupFirst", "InGroupSecond", "Hidden", "Third",
                                  "Disabled", "Unnumbered"}));

    form->Show();
    WaitUntilActive(NativeWidgetOf(form.get()));
    EXPECT_EQ(Focused(), "First") << "the first control in tab order has the focus when the window appears";
    EXPECT_EQ(Tabs(5), (TNames{"InGroupFirst", "InGroupSecond", "Third", "Unnumbered", "First"}));
    EXPECT_EQ(Tabs(2, true), (TNames{"Unnumbered", "Third"}));

    // Changes take effect at once: shown and enabled controls join, a new
    // number moves a control.
    dynamic_cast<TButton*>(form->FindComponent("Hidden"))->SetVisible(true);
    dynamic_cast<TButton*>(form->FindComponent("Disabled"))->SetEnabled(true);
    dynamic_cast<TButton*>(form->FindComponent("Unnumbered"))->SetTabOrder(1);
    group->SetTabOrder(5);
    EXPECT_EQ(Tabs(7), (TNames{"Disabled", "InGroupFirst", "InGroupSecond", "First", "Unnumbered", "Hidden",
                              "Third"}));
}

// Drawn controls that are tab stops follow the windowed ones; the one Tab
// reaches is marked and pressed by Space and Enter, and the mark goes with
// the focus.
TEST_F(KeyboardTest, TabReachesDrawnTabStopsAfterTheWindowedControls) {
    Add<TButton>("First", form.get(), 0);
    auto* speaker = Add<TImage>("Speaker", form.get(), -1);
    Add<TImage>("Plain", form.get(), -1);
    auto* hidden = Add<TImage>("Hidden", form.get(), -1);
    auto* close = Add<TImage>("Close", form.get(), -1);
    Add<TButton>("Second", form.get(), 1);
    for (TImage* i : {speaker, hidden, close}) i->SetTabStop(true);
    hidden->SetVisible(false);
    struct TCounter {
        void Clicked(TObject*) { ++Count; }
        int Count = 0;
    } clicks;
    speaker->OnClick = TNotifyEvent(&clicks, &TCounter::Clicked);

    form->Show();
    WaitUntilActive(NativeWidgetOf(form.get()));
    EXPECT_EQ(Focused(), "First");
    EXPECT_EQ(Tabs(2), (TNames{"Second", "Speaker"}));
    EXPECT_TRUE(speaker->Focused());
    QWidget* w = NativeWidgetOf(speaker);
    for (auto [type, key] : {std::pair{QEvent::KeyPress, Qt::Key_Space}, {QEvent::KeyRelease, Qt::Key_Space},
                             {QEvent::KeyPress, Qt::Key_Return}}) {
        QKeyEvent e(type, key, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    EXPECT_EQ(clicks.Count, 2);
    EXPECT_EQ(Tabs(2), (TNames{"Close", "First"}));
    EXPECT_FALSE(speaker->Focused());
    EXPECT_FALSE(close->Focused());
    EXPECT_EQ(Tabs(2, true), (TNames{"Close", "Speaker"}));
    // A tab stop shown later joins in its place; a disabled one is passed by.
    hidden->SetVisible(true);
    close->SetEnabled(false);
    EXPECT_EQ(Tabs(2), (TNames{"Hidden", "First"}));
}

struct TKeyCase {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    bool Release;  // also release the key
    bool Enabled;
    int Clicks;
};

// Space clicks on release, as the native button does; Enter at once.
const TKeyCase KeyCases[] = {
    {"SpacePressAndRelease", Qt::Key_Space, Qt::NoModifier, true, true, 1},
    {"SpaceHeldDown", Qt::Key_Space, Qt::NoModifier, false, true, 0},
    {"Return", Qt::Key_Return, Qt::NoModifier, false, true, 1},
    {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, false, true, 1},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, true, true, 0},
    {"LetterA", Qt::Key_A, Qt::NoModifier, true, true, 0},
    {"ReturnOnDisabled", Qt::Key_Return, Qt::NoModifier, true, false, 0},
    {"SpaceOnDisabled", Qt::Key_Space, Qt::NoModifier, true, false, 0},
};

struct TClickCounter {
    void Clicked(TObject*) { ++Count; }
    int Count = 0;
};

class ButtonKeyTest : public KeyboardTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(ButtonKeyTest, KeysOnAFocusedButton) {
    const TKeyCase& c = GetParam();
    auto* button = Add<TButton>("Button", form.get(), 0);
    button->SetEnabled(c.Enabled);
    TClickCounter clicks;
    button->OnClick = TNotifyEvent(&clicks, &TClickCounter::Clicked);
    QWidget* w = NativeWidgetOf(button);
    ASSERT_NE(w, nullptr);
    QKeyEvent press(QEvent::KeyPress, c.Key, c.Modifiers);
    QApplication::sendEvent(w, &press);
    if (c.Release) {
        QKeyEvent release(QEvent::KeyRelease, c.Key, c.Modifiers);
        QApplication::sendEvent(w, &release);
    }
    EXPECT_EQ(clicks.Count, c.Clicks);
}

INSTANTIATE_TEST_SUITE_P(Keys, ButtonKeyTest, ::testing::ValuesIn(KeyCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
