// A form's top-level window. On X, a form with nothing on it (the
// full-screen background) is filled by the X server itself: no
// screen-sized image is painted and sent on every expose.
#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/native/qt/QtBackend.h"
#include "forms/native/qt/QtFrameClock.h"
#include "forms/native/qt/QtTesting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace native {
namespace {

xcb_connection_t* XConnection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The pixel value of `c` in the screen's default TrueColor visual.
bool XPixel(xcb_connection_t* conn, QColor c, uint32_t& pixel) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    if (!screen) return false;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            const xcb_visualtype_t& vis = *v.data;
            if (vis.visual_id != screen->root_visual) continue;
            if (vis._class != XCB_VISUAL_CLASS_TRUE_COLOR) return false;
            auto scale = [](int value, uint32_t mask) {
                if (!mask) return 0u;
                const int shift = __builtin_ctz(mask), bits = __builtin_popcount(mask);
                const uint32_t v = bits >= 8 ? uint32_t(value) << (bits - 8) : uint32_t(value) >> (8 - bits);
                return v << shift & mask;
            };
            pixel = scale(c.red(), vis.red_mask) | scale(c.green(), vis.green_mask) | scale(c.blue(), vis.blue_mask);
            return true;
        }
    return false;
}

class TFormWidget : public TControlWidget<QWidget> {
public:
    explicit TFormWidget(TForm& form) : TControlWidget(form, nullptr, Qt::Window), FForm(form), FFrames(*this) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        // paintEvent fills the whole form: Qt need not fill it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Before the first show, and when the colour changes: lets the X server
    // paint a form that has no controls.
    void PaintByServer() {
        xcb_connection_t* conn = XConnection();
        uint32_t pixel = 0;
        if (!conn || FForm.ControlCount() > 0 || !XPixel(conn, ToQColor(FForm.EffectiveColor()), pixel)) {
            SetServerPainted(false);
            return;
        }
        SetServerPainted(true);
        const auto window = xcb_window_t(winId());
        xcb_change_window_attributes(conn, window, XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(conn, 0, window, 0, 0, 0, 0);
    }
    bool ServerPainted() const { return FServerPainted; }
    TFrameClock& Frames() { return FFrames; }
    // A control placed on the form needs the backing store again.
    void SetServerPainted(bool on) {
        if (FServerPainted == on) return;
        FServerPainted = on;
        setAttribute(Qt::WA_PaintOnScreen, on);
        setAttribute(Qt::WA_NoSystemBackground, on);
        update();
    }
    QPaintEngine* paintEngine() const override { return FServerPainted ? nullptr : QWidget::paintEngine(); }

    void Show() {
        EnsureFonts();
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!isVisible()) PaintByServer();
        // A window that is shown also becomes the active one, as on the
        // classic desktop; without a window manager nobody else would do it.
        if (FForm.WindowState() == TWindowState::wsMaximized) {
            if (screen) setGeometry(screen->geometry());
            showMaximized();
            activateWindow();
            return;
        }
        // Above scale 1 Qt asks the window manager for sizes in steps of the
        // scale, rounded (2 at 150 %), from a base of minus one step: 675
        // pixels (450 at 150 %) cannot be had. Steps counted from the
        // window's own size can. (Qt sends no steps at scale 1.)
        if (QWindow* window = windowHandle()) window->setBaseSize(QSize(FForm.Width(), FForm.Height()));
        if (!isVisible() && FForm.Position() == TPosition::poScreenCenter && screen) {
            const QRect s = screen->geometry();
            move(s.x() + (s.width() - FForm.Width()) / 2, s.y() + (s.height() - FForm.Height()) / 2);
        } else if (!isVisible()) {
            move(FForm.Left(), FForm.Top());
        }
        show();
        activateWindow();
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate && !inbound::Activated(FForm)) return true;
        if (e->type() == QEvent::UpdateRequest) FFrames.Syncing();
        return TControlWidget::event(e);
    }
    // The system asks to close the window (Alt+F4): the framework decides.
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        inbound::CloseRequested(FForm);
    }
    void paintEvent(QPaintEvent* e) override {
        if (FServerPainted) return;
        QPainter p(this);
        const TColor color = FForm.EffectiveColor();
        PaintControls(p, FForm, e->region(), &color);
    }

private:
    TForm& FForm;
    bool FServerPainted = false;
    TFrameClock FFrames;
};

}  // namespace

QWidget* CreateFormWidget(TForm& form) { return new TFormWidget(form); }

TFrameClock* FrameClockOf(QWidget* window) {
    auto* fw = dynamic_cast<TFormWidget*>(window);
    return fw ? &fw->Frames() : nullptr;
}

bool qt::PaintWaiting(const TControl& form) {
    TFrameClock* frames = FrameClockOf(native::WidgetOf(&form));
    return frames && frames->Waiting();
}

void FormGetsControls(QWidget* w) {
    if (auto* fw = dynamic_cast<TFormWidget*>(w)) fw->SetServerPainted(false);
}

void FormChanged(TForm& form, QWidget* w, unsigned what) {
    auto* fw = static_cast<TFormWidget*>(w);
    if (what & chState) w->setWindowFlag(Qt::FramelessWindowHint, form.BorderStyle() == TBorderStyle::bsNone);
    if ((what & chColor) && fw->ServerPainted()) fw->PaintByServer();
    if ((what & (chVisible | chShow)) && form.Visible()) fw->Show();
    else if ((what & chVisible) && !form.Visible()) w->hide();
    if (what & chZOrder) {
        w->raise();
        w->activateWindow();
    }
    if (what & (chColor | chState)) form.InvalidateRect(TRect::Bounds(0, 0, form.Width(), form.Height()));
}

}  // namespace native
