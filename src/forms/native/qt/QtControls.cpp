// The native side of controls: forms are top-level windows, buttons, group
// boxes and sliders Qt's own widgets. Graphic controls have no window of
// their own, as on the classic desktop: the framework paints them on the
// windowed control they lie on. Their widget keeps the control's place and
// stands for it to assistive technology; it is shown, transparent, only to
// take the keyboard focus for a tab stop.
#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/Form.h"
#include "forms/GroupBox.h"
#include "forms/TrackBar.h"
#include "forms/native/Inbound.h"
#include "forms/native/Native.h"
#include "forms/native/qt/QtBackend.h"
#include "forms/native/qt/QtFrameClock.h"
#include "forms/native/qt/QtTesting.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

namespace native {
namespace {

class TGraphicStandIn : public QWidget, public TControlLink {
public:
    TGraphicStandIn(TControl& control, QWidget* parent) : QWidget(parent), TControlLink(control) {
        setVisible(false);
        // Drawn by its parent and deaf to the pointer: shown only to take
        // the keyboard focus when the control is a tab stop.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    void Sync() {
        setFocusPolicy(FControl.TabStop() ? Qt::TabFocus : Qt::NoFocus);
        setEnabled(FControl.Enabled());
        setVisible(FControl.TabStop() && FControl.Visible());
    }

protected:
    void paintEvent(QPaintEvent*) override {}
    // Keys and the focus go to the framework, which marks and presses the
    // control; Tab stays Qt's.
    void keyPressEvent(QKeyEvent* e) override {
        const unsigned key = KeyOf(e);
        if (!key) return QWidget::keyPressEvent(e);
        if (e->isAutoRepeat() && key == LK_SPACE) return;
        inbound::KeyDown(FControl, key);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (KeyOf(e) != LK_SPACE || e->isAutoRepeat()) return QWidget::keyReleaseEvent(e);
        inbound::KeyUp(FControl, LK_SPACE);
    }
    void focusInEvent(QFocusEvent*) override { inbound::FocusChanged(FControl, true); }
    void focusOutEvent(QFocusEvent*) override { inbound::FocusChanged(FControl, false); }

private:
    static unsigned KeyOf(const QKeyEvent* e) {
        if (e->key() == Qt::Key_Space) return LK_SPACE;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return LK_RETURN;
        return 0;
    }
};

class TButtonWidget : public TControlWidget<QPushButton> {
public:
    TButtonWidget(TButton& button, QWidget* parent) : TControlWidget(button, parent) {
        QObject::connect(this, &QPushButton::clicked, this,
                         [this] { inbound::Clicked(FControl); });
    }

protected:
    // Enter clicks the focused button at once, as on the classic desktop;
    // Space is the native button's own (click on release).
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) click();
        else QPushButton::keyPressEvent(e);
    }
};

class TGroupBoxWidget : public TControlWidget<QGroupBox> {
public:
    TGroupBoxWidget(TGroupBox& box, QWidget* parent) : TControlWidget(box, parent) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        QGroupBox::paintEvent(e);
        QPainter p(this);
        PaintControls(p, FWin, e->region(), nullptr);
    }
};

class TTrackBarWidget : public TControlWidget<QSlider> {
public:
    TTrackBarWidget(TTrackBar& bar, QWidget* parent) : TControlWidget(bar, Qt::Horizontal, parent), FBar(bar) {
        setFocusPolicy(Qt::StrongFocus);
        QObject::connect(this, &QSlider::valueChanged, this, [this](int v) { Scrolled(v); });
        // Releasing the thumb is a scroll notification of its own.
        QObject::connect(this, &QSlider::sliderReleased, this, [this] { Scrolled(value()); });
    }
    void Sync() {
        FSyncing = true;
        setRange(FBar.Min(), FBar.Max());
        setValue(FBar.Position());
        setTickInterval(FBar.Frequency());
        setTickPosition(FBar.TicksBelow() ? QSlider::TicksBelow : QSlider::TicksAbove);
        setSingleStep(FBar.LineSize());
        setPageStep(FBar.PageSize());
        FSyncing = false;
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        using K = TTrackBar::TScrollKey;
        K key;
        switch (e->key()) {
        case Qt::Key_Left: case Qt::Key_Up: key = K::LineUp; break;
        case Qt::Key_Right: case Qt::Key_Down: key = K::LineDown; break;
        case Qt::Key_PageUp: key = K::PageUp; break;
        case Qt::Key_PageDown: key = K::PageDown; break;
        case Qt::Key_Home: key = K::Home; break;
        case Qt::Key_End: key = K::End; break;
        default: QSlider::keyPressEvent(e); return;
        }
        inbound::ScrollKey(FBar, key);
    }

private:
    void Scrolled(int v) {
        if (FSyncing) return;
        inbound::Scrolled(FBar, v);
    }
    TTrackBar& FBar;
    bool FSyncing = false;
};

class TQtControl final : public TNativeControl {
public:
    // What kind of control and widget this is, found once: a reading changes
    // a hundred times a second.
    TQtControl(TControl& control, QWidget* widget)
        : FControl(control), FWidget(widget), FForm(dynamic_cast<TForm*>(&control)),
          FButton(dynamic_cast<QPushButton*>(widget)), FGroupBox(dynamic_cast<QGroupBox*>(widget)),
          FSlider(dynamic_cast<TTrackBarWidget*>(widget)), FWin(dynamic_cast<TWinControl*>(&control)),
          FStandIn(dynamic_cast<TGraphicStandIn*>(widget)) {}
    ~TQtControl() override { delete FWidget.data(); }

    QWidget* Widget() const { return FWidget.data(); }

    void Invalidate(const TRect& r) override {
        if (QWidget* w = FWidget.data()) w->update(ToQRect(r));
    }
    // The window paints at its next frame (QtFrameClock.h).
    void PaintNow(const std::vector<TRect>& areas, bool more) override {
        QWidget* w = FWidget.data();
        if (!w) return;
        QRegion region;
        for (const TRect& r : areas) region += ToQRect(r);
        if (TFrameClock* frames = FrameClockOf(w->window())) frames->Paint(*w, region, more);
        else w->update(region);
    }

    void Changed(unsigned what) override {
        QWidget* w = FWidget.data();
        if (!w) return;
        if (FForm) {
            if (what & chBounds) w->resize(FControl.Width(), FControl.Height());
            if (what & chText) w->setWindowTitle(ToQString(FControl.Caption()));
            FormChanged(*FForm, w, what);
        } else if (what & chBounds) {
            w->setGeometry(FControl.Left(), FControl.Top(), FControl.Width(), FControl.Height());
        }
        if (FWin) {
            if (what & chEnabled) w->setEnabled(FControl.Enabled());
            if (what & chFont) w->setFont(WidgetFont(FControl.Font()));
            if (what & chCursor) w->setCursor(ToQCursor(FWin->CurrentCursor()));
            if (what & chText) {
                if (FButton) FButton->setText(ToQString(FControl.Caption()));
                else if (FGroupBox) FGroupBox->setTitle(ToQString(FControl.Caption()));
            }
            if ((what & chState) && FSlider) FSlider->Sync();
            if (!FForm && (what & chVisible)) w->setVisible(FControl.Visible());
            if (!FForm && (what & (chFont | chColor))) w->update();
            if (what & chTabOrder) ApplyTabOrder(FControl);
        }
        if (FStandIn && (what & (chTabOrder | chVisible | chEnabled))) {
            FStandIn->Sync();
            if (what & chTabOrder) ApplyTabOrder(FControl);
        }
        if (what & (chText | chAccessible | chAnnounce)) AccessibleChanged(FControl, w, what);
    }

private:
    TControl& FControl;
    QPointer<QWidget> FWidget;
    TForm* const FForm;
    QPushButton* const FButton;  // these three live as long as FWidget
    QGroupBox* const FGroupBox;
    TTrackBarWidget* const FSlider;
    TWinControl* const FWin;
    TGraphicStandIn* const FStandIn;
};

}  // namespace

QWidget* WidgetOf(const TControl* control) {
    auto* n = control ? static_cast<TQtControl*>(control->NativeControl()) : nullptr;
    return n ? n->Widget() : nullptr;
}

QWidget* qt::WidgetOf(const TControl& control) { return native::WidgetOf(&control); }

std::unique_ptr<TNativeControl> CreateControl(TControl& control) {
    QWidget* parent = WidgetOf(control.Parent());
    QWidget* w = nullptr;
    if (auto* form = dynamic_cast<TForm*>(&control)) w = CreateFormWidget(*form);
    else if (!parent) return nullptr;
    else if (auto* bar = dynamic_cast<TTrackBar*>(&control)) w = new TTrackBarWidget(*bar, parent);
    else if (auto* button = dynamic_cast<TButton*>(&control)) w = new TButtonWidget(*button, parent);
    else if (auto* box = dynamic_cast<TGroupBox*>(&control)) {
        EnsureFonts();  // a group box measures its title as soon as it gets a font
        w = new TGroupBoxWidget(*box, parent);
    } else if (!control.IsWindowed()) w = new TGraphicStandIn(control, parent);
    else return nullptr;

    if (parent) {
        FormGetsControls(parent);
        // Windowed controls lie above the graphic ones their parent paints.
        if (control.IsWindowed()) w->raise();
    }
    auto native = std::make_unique<TQtControl>(control, w);
    native->Changed(chBounds | chEnabled | chFont | chText | chCursor | chState | chColor | chAccessible);
    if (parent && control.IsWindowed()) w->setVisible(control.Visible());
    return native;
}

}  // namespace native
