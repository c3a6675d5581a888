#pragma once
// What the Qt backend's own files share; nothing outside native/qt sees it.
#include "forms/Control.h"
#include "forms/native/Inbound.h"

#include <QColor>
#include <QCursor>
#include <QEnterEvent>
#include <QFont>
#include <QMouseEvent>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <string>
#include <utility>

class QPainter;

namespace native {

// Conversions and fonts (QtText.cpp).
QString ToQString(const std::string& cp1250);  // Windows-1250 text as Qt's
QColor ToQColor(TColor c);
QFont ToQFont(const TFont& f);
Qt::CursorShape ToQCursor(TCursor c);
inline QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
inline TRect ToTRect(const QRect& r) { return TRect::Bounds(r.x(), r.y(), r.width(), r.height()); }
// The program's scale: device pixels per layout pixel.
qreal ScaleFactor();
// What draws a bitmap-only font above scale 1 (null for outline fonts):
// an outline font of about the same widths.
struct TStandIn {
    QRawFont Raw;    // for glyphs placed at the bitmap font's advances
    QFont Font;      // for native widgets
    qreal Ascent;    // the bitmap font's, in layout pixels
};
const TStandIn* OutlineStandIn(const TFont& f);
// The font a native widget shows `f` in.
QFont WidgetFont(const TFont& f);
// The classic fonts are ready to use; waits for fontconfig's start the
// first time.
void EnsureFonts();
// Starts fontconfig's start-up on a thread of its own.
void StartFonts();

// Paints the graphic controls of `control` over the paint event's region
// (QtCanvas.cpp).
void PaintControls(QPainter& p, const TWinControl& control, const QRegion& region, const TColor* background);

// Every control's widget knows the control it draws.
class TControlLink {
public:
    explicit TControlLink(TControl& control) : FControl(control) {}
    virtual ~TControlLink() = default;
    TControl& Control() const { return FControl; }

protected:
    TControl& FControl;
};

// What every windowed control's widget does with pointer events: enter
// and leave go to the framework, and a control with graphic controls on
// it hands them the pointer.
template <class Base>
class TControlWidget : public Base, public TControlLink {
public:
    template <class... A>
    explicit TControlWidget(TWinControl& control, A&&... args)
        : Base(std::forward<A>(args)...), TControlLink(control), FWin(control) {
        this->setMouseTracking(true);
    }

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    TWinControl& FWin;
};

template <class Base>
bool TControlWidget<Base>::event(QEvent* e) {
    bool alive = true;
    switch (e->type()) {
    case QEvent::Enter: {
        const QPointF at = static_cast<QEnterEvent*>(e)->position();
        alive = inbound::PointerMoved(FWin, int(at.x()), int(at.y())) && inbound::PointerEntered(FWin);
        break;
    }
    case QEvent::Leave: alive = inbound::PointerLeft(FWin); break;
    default: break;
    }
    return !alive || Base::event(e);
}

template <class Base>
void TControlWidget<Base>::mousePressEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (e->button() != Qt::LeftButton || !inbound::PointerPressed(FWin, at.x(), at.y()).Taken) Base::mousePressEvent(e);
}

template <class Base>
void TControlWidget<Base>::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (e->button() != Qt::LeftButton || !inbound::PointerPressed(FWin, at.x(), at.y()).Taken) Base::mouseDoubleClickEvent(e);
}

template <class Base>
void TControlWidget<Base>::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (e->button() != Qt::LeftButton || !inbound::PointerReleased(FWin, at.x(), at.y()).Taken) Base::mouseReleaseEvent(e);
}

template <class Base>
void TControlWidget<Base>::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (!inbound::PointerMoved(FWin, at.x(), at.y())) return;
    Base::mouseMoveEvent(e);
    e->accept();  // not on to the parent, which would look beneath this control
}

// The widget that draws `control`; null when it has none.
QWidget* WidgetOf(const TControl* control);

// The form's window (QtForm.cpp).
QWidget* CreateFormWidget(TForm& form);
void FormChanged(TForm& form, QWidget* w, unsigned what);
// The frames a form's window paints at (QtFrameClock.h); null for another widget.
class TFrameClock;
TFrameClock* FrameClockOf(QWidget* window);
// A control was placed on the form: it needs its backing store.
void FormGetsControls(QWidget* w);

// Accessibility and keyboard (QtAccessibility.cpp).
void InstallAccessibility();
// The control's accessible name or text changed (chAccessible, chText).
void AccessibleChanged(TControl& control, QWidget* widget, unsigned what);
// Puts the focus chain of the control's window in tab order.
void ApplyTabOrder(const TControl& control);

}  // namespace native
