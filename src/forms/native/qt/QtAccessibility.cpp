// What screen readers and the keyboard need from the Qt backend: graphic
// controls (labels, shapes, pictures) are drawn by the widget they lie on
// and stood for by a widget that Qt knows nothing about, so they get an
// accessible interface of their own; the framework's announcer's sentences
// are presented; sliders say their value text; and the focus chain follows
// the layout's tab order.
//
// Orca 43 speaks text and value changes only of the object with the focus.
// What it does speak of other objects is a notification that shows, and
// without its role name when it lies in a status bar: so each window has a
// hidden status bar with a notification whose name is the announcement.
// Qt 6.4 exposes no object attributes (Orca's "valuetext"), so a slider with
// a value text carries it in its name, which Orca speaks when it changes on
// the focused slider, and hides its bare number.
//
// Qt 6.4 passes accessibility events on only while the platform's bridge
// is active (QAccessible::isActive(): on X11 while the AT-SPI bus reports
// assistive technology, or with QT_LINUX_ACCESSIBILITY_ALWAYS_ON set), and
// an update handler installed with installUpdateHandler is
// called from inside that same check, so on the offscreen platform, which
// has no bridge, it never sees an event. Our own announcements therefore go
// to an installed handler directly when no bridge is active; that is how
// tests observe them. Qt's own widgets (buttons) still report through Qt
// only.
#include "forms/Form.h"
#include "forms/Image.h"
#include "forms/Label.h"
#include "forms/Shape.h"
#include "forms/TrackBar.h"
#include "forms/native/qt/QtBackend.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

namespace native {
namespace {

QAccessible::UpdateHandler InstalledUpdateHandler() {
    // Qt offers no way to read the handler but to swap it.
    const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(handler);
    return handler;
}

bool Listening() { return QAccessible::isActive() || InstalledUpdateHandler(); }

void Send(QAccessibleEvent& event) {
    if (QAccessible::isActive()) QAccessible::updateAccessibility(&event);
    else if (const auto handler = InstalledUpdateHandler()) handler(&event);
}

class TControlAccessible;

// Our interfaces by widget. Never destroyed: Qt's cache may delete
// interfaces during static destruction.
QHash<const QWidget*, TControlAccessible*>& Interfaces() {
    static auto* interfaces = new QHash<const QWidget*, TControlAccessible*>;
    return *interfaces;
}

// Forms and graphic controls. Windowed controls are Qt's own widgets and
// keep Qt's interfaces.
class TControlAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    TControlAccessible(QWidget* widget, TControl& control)
        : QAccessibleWidget(widget), FControl(control), FWidget(widget) {
        Interfaces().insert(FWidget, this);
        if (IsLabel()) FTold = ToQString(control.Caption());
    }
    ~TControlAccessible() override { Interfaces().remove(FWidget); }

    // A graphic control's widget is never shown: the control's own
    // visibility and place count.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (IsGraphic()) s.invisible = !ShownGraphic();
        return s;
    }
    QRect rect() const override {
        if (!IsGraphic()) return QAccessibleWidget::rect();
        if (!ShownGraphic()) return {};
        return QRect(FWidget->mapToGlobal(QPoint(0, 0)), FWidget->size());
    }

    QAccessible::Role role() const override {
        if (dynamic_cast<const TForm*>(&FControl)) return QAccessible::Window;
        if (IsLabel()) return QAccessible::StaticText;
        // A picture that answers clicks serves as a button.
        if (dynamic_cast<const TImage*>(&FControl))
            return FControl.OnClick ? QAccessible::Button : QAccessible::Graphic;
        if (dynamic_cast<const TShape*>(&FControl)) return QAccessible::Graphic;
        return QAccessible::Client;
    }

    QString text(QAccessible::Text t) const override {
        const bool captioned = IsLabel() || dynamic_cast<const TForm*>(&FControl);
        switch (t) {
        case QAccessible::Name: {
            const QString own = widget()->accessibleName();
            if (!own.isEmpty() || !captioned) return own;
            return ToQString(FControl.Caption());
        }
        case QAccessible::Value:
            return IsLabel() ? ToQString(FControl.Caption()) : QString();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface && IsLabel()) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QStringList actionNames() const override {
        if (role() == QAccessible::Button) return {pressAction()};
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction() && role() == QAccessible::Button) Press();
        else QAccessibleWidget::doAction(action);
    }

    // Made after the caption changed: what was heard before is unknown.
    void Forget() { FTold.clear(); }

    // Read-only text: the caption.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return ToQString(FControl.Caption()).mid(start, end - start); }
    int characterCount() const override { return int(ToQString(FControl.Caption()).size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    bool IsLabel() const { return dynamic_cast<const TLabel*>(&FControl) != nullptr; }
    bool IsGraphic() const { return !FControl.IsWindowed(); }
    bool ShownGraphic() const {
        const QWidget* parent = FWidget->parentWidget();
        return FControl.Visible() && parent && parent->isVisible();
    }

public:
    // Tells assistive technology of a changed caption.
    void Announce() {
        if (!Listening()) return;
        const QString now = ToQString(FControl.Caption());
        if (now == FTold) return;
        QAccessibleTextUpdateEvent update(widget(), 0, FTold, now);
        Send(update);
        if (widget()->accessibleName().isEmpty()) {
            QAccessibleEvent renamed(widget(), QAccessible::NameChanged);
            Send(renamed);
        }
        FTold = now;
    }

private:

    // What a mouse click does: press and release in the middle, as the
    // message loop delivers them.
    void Press() {
        TControl& control = FControl;
        for (unsigned msg : {unsigned(LM_LBUTTONDOWN), unsigned(LM_LBUTTONUP)}) {
            TMessage m{msg, 0, MakeMousePos(control.Width() / 2, control.Height() / 2), 0};
            if (!control.Perform(m)) return;
        }
    }

    TControl& FControl;
    const QWidget* FWidget;
    QString FTold;  // the text assistive technology last heard
};

// The window's hidden status bar and its notification, which says the
// form's announcements.
class TStatusWidget : public QWidget {
public:
    using QWidget::QWidget;
};
class TNotificationWidget : public QWidget {
public:
    using QWidget::QWidget;
};

class TStatusAccessible final : public QAccessibleWidget {
public:
    explicit TStatusAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StatusBar) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = false;  // present to screen readers, though not drawn
        return s;
    }
};

class TNotificationAccessible final : public QAccessibleWidget {
public:
    explicit TNotificationAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = false;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->accessibleName() : QString();
    }
};

// A slider with a value text says it instead of its bare position.
class TSliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    TSliderAccessible(QWidget* w, TTrackBar& bar) : QAccessibleWidget(w, QAccessible::Slider), FBar(bar) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return FBar.AccessibleValue().empty() ? QString::number(FBar.Position())
                                                  : QString::fromStdString(FBar.AccessibleValue());
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface && FBar.AccessibleValue().empty())
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override { return FBar.Position(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return FBar.Max(); }
    QVariant minimumValue() const override { return FBar.Min(); }
    QVariant minimumStepSize() const override { return FBar.LineSize(); }

private:
    TTrackBar& FBar;
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    // Our surfaces are plain QWidgets to Qt's meta-object system; of Qt's
    // own widgets only the slider is ours to describe.
    if (!object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QSlider")) {
        auto* link = dynamic_cast<TControlLink*>(widget);
        auto* bar = link ? dynamic_cast<TTrackBar*>(&link->Control()) : nullptr;
        return bar ? new TSliderAccessible(widget, *bar) : nullptr;
    }
    if (className != QLatin1String("QWidget")) return nullptr;
    if (dynamic_cast<TStatusWidget*>(widget)) return new TStatusAccessible(widget);
    if (dynamic_cast<TNotificationWidget*>(widget)) return new TNotificationAccessible(widget);
    auto* link = dynamic_cast<TControlLink*>(widget);
    if (!link) return nullptr;
    TControl& control = link->Control();
    if (control.IsWindowed() && !dynamic_cast<TForm*>(&control)) return nullptr;
    return new TControlAccessible(widget, control);
}

}  // namespace

void InstallAccessibility() { QAccessible::installFactory(Factory); }

namespace {
// What a window's notification says: its readings, or the confirmation of
// a key on the focused control. Each has a notification of its own, since
// Orca reads a notification's name only when it gets to its event: a
// reading that came just after a confirmation (Pokračovat starts the run
// again) would otherwise be read in its place on a busy machine.
enum class TSaid { Readings, Confirmation };

// Says `text` through the window's notification for it.
void PresentAnnouncement(QWidget* window, const QString& text, TSaid what = TSaid::Readings) {
    struct TNotes {
        QPointer<TStatusWidget> Status;
        QPointer<TNotificationWidget> Readings, Confirmation;
    };
    // Made once a window; Qt takes them away with it.
    static QHash<const QWidget*, TNotes> notes;
    TNotes& ns = notes[window];
    if (!ns.Status) {
        ns.Status = new TStatusWidget(window);
        ns.Status->setGeometry(0, 0, 0, 0);
        ns.Status->setAttribute(Qt::WA_TransparentForMouseEvents);
        ns.Status->show();
    }
    QPointer<TNotificationWidget>& note = what == TSaid::Readings ? ns.Readings : ns.Confirmation;
    if (!note) {
        note = new TNotificationWidget(ns.Status);
        note->show();
    }
    note->setAccessibleName(text);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Newer Qt says it as an announcement, which newer screen readers speak.
    QAccessibleAnnouncementEvent said(window, text);
    said.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    Send(said);
#endif
    // Hidden and shown again: Orca speaks a notification as it shows.
    QAccessibleEvent hidden(note, QAccessible::ObjectHide);
    Send(hidden);
    QAccessibleEvent shown(note, QAccessible::ObjectShow);
    Send(shown);
}
}  // namespace

void AccessibleChanged(TControl& control, QWidget* widget, unsigned what) {
    if (what & chAccessible) {
        QString qname = ToQString(control.AccessibleName());
        // No attributes in Qt 6.4: the value text goes with the name.
        const QString value = QString::fromStdString(control.AccessibleValue());
        if (!value.isEmpty()) qname += u' ' + value;
        if (widget->accessibleName() != qname) {
            const bool told = !widget->accessibleName().isEmpty();
            widget->setAccessibleName(qname);
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
            // This Qt sends a name change with the object where the new
            // name belongs, and Orca cannot speak that: a focused slider's
            // new value is told the way the readings are.
            if (told && !value.isEmpty() && widget->hasFocus() && Listening())
                if (QWidget* window = widget->window(); window && window->isVisible())
                    PresentAnnouncement(window, value, TSaid::Confirmation);
#endif
        }
    }
    // Qt's own widgets tell of their text changes themselves. A timer
    // event changes the readings a hundred times a second: with nobody
    // listening this is all it costs.
    if (!(what & (chText | chAnnounce)) || control.Loading()) return;
    if (!Listening()) return;
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // The same for a focused button's new caption (Pauza, Pokračovat): it
    // confirms the press.
    if ((what & chText) && control.IsWindowed() && widget->hasFocus() && !dynamic_cast<TForm*>(&control))
        if (QWidget* window = widget->window(); window && window->isVisible())
            PresentAnnouncement(window, ToQString(control.Caption()), TSaid::Confirmation);
#endif
    if (auto* form = dynamic_cast<TForm*>(&control)) {
        if ((what & chAnnounce) && widget->isVisible()) PresentAnnouncement(widget, ToQString(form->Announcement()));
        return;
    }
    if (control.IsWindowed()) return;
    // A live reading is told of when the announcer says it; others at once.
    if (control.AccessibleLive() ? !(what & chAnnounce) : !(what & chText)) return;
    // A graphic control's widget is stood for by it; its parent's is shown.
    const QWidget* shown = widget->parentWidget();
    if (!control.Visible() || !shown || !shown->isVisible()) return;
    TControlAccessible* iface = Interfaces().value(widget);
    if (!iface) {
        iface = dynamic_cast<TControlAccessible*>(QAccessible::queryAccessibleInterface(widget));
        if (!iface) return;
        iface->Forget();
    }
    iface->Announce();
}

void ApplyTabOrder(const TControl& control) {
    QWidget* previous = nullptr;
    QWidget* first = nullptr;
    for (const TWinControl* c : TWinControl::WindowTabOrder(control)) {
        QWidget* w = WidgetOf(c);
        // Qt keeps widgets that never take the focus (group boxes) out of
        // the order; Tab passes by disabled and hidden ones by itself.
        if (!w || w->focusPolicy() == Qt::NoFocus) continue;
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
        if (!first) first = w;
    }
    // Drawn tab stops after the windowed controls.
    for (const TControl* c : TWinControl::DrawnTabStops(control)) {
        QWidget* w = WidgetOf(c);
        if (!w || w->focusPolicy() == Qt::NoFocus) continue;
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
        if (!first) first = w;
    }
    // Qt's ring runs through the window, and Qt gives the focus to what
    // follows it there, which need not be the first in this order: a
    // window not yet shown is told which control starts with the focus.
    if (first && !first->window()->isVisible()) {
        QWidget* start = first;
        while (start && !(start->isEnabled() && start->isVisibleTo(start->window()))) {
            start = start->nextInFocusChain();
            if (start == first) start = nullptr;
        }
        if (start) start->setFocus(Qt::TabFocusReason);
    }
}

}  // namespace native
