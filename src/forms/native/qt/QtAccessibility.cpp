// What screen readers and the keyboard need from the Qt backend: graphic
// controls (labels, shapes, pictures) are drawn by the widget they lie on
// and stood for by a hidden widget that Qt knows nothing about, so they get
// an accessible interface of their own; live readings announce their
// changes at a calm rate; and the focus chain follows the layout's tab
// order.
//
// Qt 6.4 passes accessibility events on only while the platform's bridge
// is active (QAccessible::isActive(): on X11 while the AT-SPI bus reports
// assistive technology, or with QT_LINUX_ACCESSIBILITY_ALWAYS_ON set), and
// an update handler installed with installUpdateHandler is
// called from inside that same check, so on the offscreen platform, which
// has no bridge, it never sees an event. Our own announcements therefore go
// to an installed handler directly when no bridge is active; that is how
// tests observe them. Qt's own widgets (buttons, sliders) still report
// through Qt only.
#include "forms/Form.h"
#include "forms/Image.h"
#include "forms/Label.h"
#include "forms/Shape.h"
#include "forms/native/qt/QtBackend.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

namespace native {
namespace {

// A reading that keeps changing is announced at most this often.
constexpr qint64 CalmMs = 1000;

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

    // The caption changed: tell assistive technology, a live reading at
    // most once a calm interval and its last text always.
    void CaptionChanged() {
        if (!FControl.AccessibleLive()) {
            Announce();
            return;
        }
        if (FPending && FPending->isActive()) return;  // it will read the newest text
        const qint64 since = FLast.isValid() ? FLast.elapsed() : CalmMs;
        if (since >= CalmMs) {
            Announce();
            return;
        }
        if (!FPending) {
            FPending = std::make_unique<QTimer>();
            FPending->setSingleShot(true);
            FPending->setTimerType(Qt::PreciseTimer);  // a coarse one may come 5 % early
            QObject::connect(FPending.get(), &QTimer::timeout, [this] { Announce(); });
        }
        FPending->start(int(CalmMs - since));
    }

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
        FLast.start();
    }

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
    QElapsedTimer FLast;
    std::unique_ptr<QTimer> FPending;
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    // Our surfaces are plain QWidgets to Qt's meta-object system.
    if (className != QLatin1String("QWidget") || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    auto* link = dynamic_cast<TControlLink*>(widget);
    if (!link) return nullptr;
    TControl& control = link->Control();
    if (control.IsWindowed() && !dynamic_cast<TForm*>(&control)) return nullptr;
    return new TControlAccessible(widget, control);
}

}  // namespace

void InstallAccessibility() { QAccessible::installFactory(Factory); }

void AccessibleChanged(TControl& control, QWidget* widget, unsigned what) {
    if (what & chAccessible) {
        const QString name = ToQString(control.AccessibleName());
        if (widget->accessibleName() != name) widget->setAccessibleName(name);
    }
    // Qt's own widgets tell of their text changes themselves. A timer
    // event changes the readings a hundred times a second: with nobody
    // listening this is all it costs.
    if (!(what & chText) || control.IsWindowed() || control.Loading()) return;
    if (!Listening()) return;
    // A graphic control's widget is never shown; its parent's is.
    const QWidget* shown = control.IsWindowed() ? widget : widget->parentWidget();
    if (!control.Visible() || !shown || !shown->isVisible()) return;
    TControlAccessible* iface = Interfaces().value(widget);
    if (!iface) {
        iface = dynamic_cast<TControlAccessible*>(QAccessible::queryAccessibleInterface(widget));
        if (!iface) return;
        iface->Forget();
    }
    iface->CaptionChanged();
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
