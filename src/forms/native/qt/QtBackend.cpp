// The Qt side of the framework: each windowed control is a QWidget that
// draws from the control's own state and hands pointer, key and window
// events back; graphic controls are drawn and fed by the widget they lie on.
#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/Form.h"
#include "forms/GroupBox.h"
#include "forms/Image.h"
#include "forms/Label.h"
#include "forms/Shape.h"
#include "forms/Text.h"
#include "forms/Timer.h"
#include "forms/TrackBar.h"
#include "forms/native/Native.h"
#include "forms/native/qt/QtBackend.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRawFont>
#include <QRegion>
#include <QScreen>
#include <QSlider>
#include <QStaticText>
#include <QStyleFactory>
#include <QTextLayout>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

namespace native {

QString ToQString(const std::string& cp1250) { return QString::fromStdString(Cp1250ToUtf8(cp1250)); }

bool Deliver(TControl& control, const std::function<void()>& action) {
    auto alive = control.LifeToken();
    Application->HandleExceptions(action);
    return !alive.expired();
}

namespace {

QColor ToQColor(TColor c) {
    const TColor rgb = ColorToRGB(c);
    return QColor(int(rgb & 0xFF), int(rgb >> 8 & 0xFF), int(rgb >> 16 & 0xFF));
}

Qt::CursorShape ToQCursor(TCursor c) { return c == TCursor::crHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor; }

QFont ToQFont(const TFont& f) {
    QFont font(QString::fromStdString(f.Name));
    font.setPixelSize(f.Height);
    font.setBold(f.Bold);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

// Fontconfig reads its configuration and caches (several ms) on a thread
// of its own from start-up, while the application connects to the display
// and the forms are read. The first use of a font waits for it, then adds
// the classic fonts: Wine's metric-compatible MS Sans Serif sits outside
// fontconfig's path.
std::jthread& FontThread() {
    static std::jthread thread;  // joined at exit if no font was ever used
    return thread;
}

void EnsureFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    if (FontThread().joinable()) FontThread().join();
    for (const char* path : {"/usr/share/wine/fonts/ms_sans_serif.ttf", "/usr/share/fonts/truetype/wine/ms_sans_serif.ttf"})
        if (QFontDatabase::addApplicationFont(QString::fromUtf8(path)) >= 0) break;
}

// Lays captions out without shaping them: each byte's glyph from the
// font's character map, placed by kerned advances. A full text layout
// (shaping, fallback fonts, ligatures) costs about as much as everything
// else in a frame, and the readings get a new caption a hundred times a
// second. Used only where the full layout was seen to give the very same
// glyphs and positions for every pair of neighbouring bytes.
class TFastText {
public:
    explicit TFastText(const QFont& font) : FFont((EnsureFonts(), font)), FRaw(QRawFont::fromFont(font)) {
        FLastAdvance.fill(std::numeric_limits<qreal>::quiet_NaN());
    }
    const QFont& Font() const { return FFont; }

    // False when the caption needs the full layout.
    bool Layout(const std::string& text, QGlyphRun& run, qreal& width, qreal& ascent) {
        if (text.empty() || !FRaw.isValid() || text.back() == ' ') return false;
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
        if (text.size() == 1 && !Simple(byte(0), byte(0))) return false;
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (!Simple(byte(i), byte(i + 1))) return false;
        QList<quint32> glyphs(qsizetype(text.size()));
        QList<QPointF> positions(glyphs.size());
        qreal x = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            glyphs[qsizetype(i)] = FGlyph[byte(i)];
            positions[qsizetype(i)] = QPointF(x, 0);
            x += i + 1 < text.size() ? Advance(byte(i), byte(i + 1)) : Advance(byte(i));
        }
        run.setRawFont(FRaw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        width = x;
        ascent = FAscent;
        return true;
    }

    // The ink of the byte's glyph; only for bytes of a quick layout.
    const QRectF& Ink(unsigned char c) {
        if (!FInkKnown[c]) {
            FInk[c] = FRaw.boundingRect(FGlyph[c]);
            FInkKnown[c] = true;
        }
        return FInk[c];
    }

private:
    enum : unsigned char { kUnknown, kSimple, kComplex };

    bool Simple(unsigned char a, unsigned char b) {
        unsigned char& state = Row(a).State[b];
        if (state == kUnknown) state = Check(a, b) ? kSimple : kComplex;
        return state == kSimple;
    }
    // Does the full layout of the two bytes match glyph map plus kerning?
    bool Check(unsigned char a, unsigned char b) {
        const char pair[2] = {char(a), char(b)};
        const QString text = ToQString(std::string(pair, 2));
        if (text.size() != 2) return false;
        QTextLayout layout(text, FFont);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (!line.isValid()) return false;
        line.setLineWidth(1e6);
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() != 1 || runs[0].rawFont() != FRaw) return false;
        const QList<quint32> glyphs = FRaw.glyphIndexesForString(text);
        if (glyphs.size() != 2 || glyphs.contains(0u) || runs[0].glyphIndexes() != glyphs) return false;
        const QList<QPointF> advances = FRaw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
        const QList<QPointF> positions = runs[0].positions();
        if (positions.size() != 2 || positions[0].x() != 0 ||
            positions[1].x() != advances[0].x() || positions[0].y() != positions[1].y())
            return false;
        if (FAscent < 0) FAscent = positions[0].y();
        if (positions[0].y() != FAscent || qAbs(line.naturalTextWidth() - (advances[0].x() + advances[1].x())) > 1e-9)
            return false;
        FGlyph[a] = glyphs[0];
        FGlyph[b] = glyphs[1];
        return true;
    }

    // Kerning is by pairs: a glyph's kerned advance depends only on the one
    // after it. Kept per pair, and per byte for the last glyph.
    qreal Advance(unsigned char a, unsigned char b) {
        qreal& advance = Row(a).Advance[b];
        if (std::isnan(advance))
            advance = FRaw.advancesForGlyphIndexes(QList<quint32>{FGlyph[a], FGlyph[b]}, QRawFont::KernedAdvances)[0].x();
        return advance;
    }
    qreal Advance(unsigned char a) {
        qreal& advance = FLastAdvance[a];
        if (std::isnan(advance)) advance = FRaw.advancesForGlyphIndexes(QList<quint32>{FGlyph[a]}, QRawFont::KernedAdvances)[0].x();
        return advance;
    }

    QFont FFont;
    QRawFont FRaw;
    qreal FAscent = -1;
    std::array<quint32, 256> FGlyph{};
    // What is known of the pairs that start with one byte; made on first
    // use, as a caption uses only a few bytes (a full table of every font
    // would cost start-up half a megabyte of fresh pages each).
    struct TRow {
        std::array<unsigned char, 256> State{};  // kUnknown
        std::array<qreal, 256> Advance;
        TRow() { Advance.fill(std::numeric_limits<qreal>::quiet_NaN()); }
    };
    TRow& Row(unsigned char a) {
        if (!FRows[a]) FRows[a] = std::make_unique<TRow>();
        return *FRows[a];
    }
    std::array<std::unique_ptr<TRow>, 256> FRows;
    std::array<qreal, 256> FLastAdvance;
    std::array<QRectF, 256> FInk;
    std::array<bool, 256> FInkKnown{};
};

TFastText& FastTextFor(const QFont& font) {
    static std::vector<std::unique_ptr<TFastText>> cache;
    for (auto& t : cache)
        if (t->Font() == font) return *t;
    return *cache.emplace_back(std::make_unique<TFastText>(font));
}

// What the timer's handlers change is painted at once when they are
// done, in one frame: QWidget::update() would post a request and the frame
// would take a second turn of the event loop (a wake-up, a poll and an
// eventfd read and write), a hundred times a second.
struct TPendingPaint {
    QPointer<QWidget> Widget;
    QRegion Region;  // in the widget's coordinates
};
int FrameDepth = 0;
std::vector<TPendingPaint> PendingPaints;

QRect GraphicArea(QWidget*& w, const QRect& r);

// Paints `r` of `w` now or at the frame's end. A graphic control's area is
// painted by the control it lies on.
void Invalidate(QWidget* w, const QRect& r) {
    const QRect area = GraphicArea(w, r);
    if (!w || area.isEmpty()) return;
    if (FrameDepth == 0) {
        w->update(area);
        return;
    }
    const QRegion add(area & w->rect());
    if (add.isEmpty()) return;
    for (TPendingPaint& p : PendingPaints)
        if (p.Widget == w) {
            p.Region += add;
            return;
        }
    PendingPaints.push_back({w, add});
}

void Invalidate(QWidget* w) { Invalidate(w, w->rect()); }

void PaintPending() {
    std::vector<TPendingPaint> pending;
    pending.swap(PendingPaints);
    std::erase_if(pending, [](const TPendingPaint& p) { return !p.Widget || !p.Widget->isVisible(); });
    // The repaint of each window's last control paints what was marked
    // before it at once. Only the first mark posts a request (Qt drops the
    // later ones), so a frame that changes one control posts none.
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        QWidget* w = it->Widget;
        const bool last = std::none_of(it + 1, pending.end(), [&](const TPendingPaint& p) { return p.Widget->window() == w->window(); });
        if (last) w->repaint(it->Region);
        else w->update(it->Region);
    }
}

class TFrame {
public:
    TFrame() { ++FrameDepth; }
    ~TFrame() {
        if (--FrameDepth == 0) PaintPending();
    }
    TFrame(const TFrame&) = delete;
    TFrame& operator=(const TFrame&) = delete;
};

// A modal loop inside a frame (a message box) paints as usual meanwhile.
class TFrameSuspended {
public:
    TFrameSuspended() : FDepth(FrameDepth) {
        FrameDepth = 0;
        PaintPending();
    }
    ~TFrameSuspended() { FrameDepth = FDepth; }
    TFrameSuspended(const TFrameSuspended&) = delete;
    TFrameSuspended& operator=(const TFrameSuspended&) = delete;

private:
    const int FDepth;
};

// The pointer moved onto a windowed control: off its parent's graphic ones.
void PointerEntered(QWidget* w);

// What every control widget does with pointer events.
template <class Base>
class TControlWidget : public Base, public TControlLink {
public:
    template <class... A>
    explicit TControlWidget(TControl& control, A&&... args) : Base(std::forward<A>(args)...), TControlLink(control) {}

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::Enter:
            PointerEntered(this);
            Send(CM_MOUSEENTER, 0);
            break;
        case QEvent::Leave: Send(CM_MOUSELEAVE, 0); break;
        default: break;
        }
        return Base::event(e);
    }
    void Send(unsigned msg, std::intptr_t lparam) {
        TMessage m{msg, 0, lparam, 0};
        Deliver(FControl, [&] { FControl.Dispatch(m); });
    }
};

// Graphic controls have no window of their own, as on the classic
// desktop: the windowed control they lie on paints them in creation order
// and hands them the pointer. Their widget is never shown; it keeps the
// control's geometry, font and drawing state, and stands for the control
// to assistive technology.
class TGraphicWidget : public TControlWidget<QWidget> {
public:
    explicit TGraphicWidget(TControl& control, QWidget* parent)
        : TControlWidget(control, parent), FLabel(dynamic_cast<TLabel*>(&control)),
          FShape(dynamic_cast<TShape*>(&control)), FImageControl(dynamic_cast<TImage*>(&control)) {
        setVisible(false);
    }

    // Covers its whole rectangle with its own colours.
    bool Opaque() const { return FShape || (FLabel && !FLabel->Transparent()); }

    // Paints `area` (in the control's coordinates) with the painter's origin
    // at the control's top left, nothing outside its rectangle.
    void Paint(QPainter& p, const QRect& area) {
        if (FLabel) PaintLabel(p, *FLabel, area);
        else if (FShape) PaintShape(p, *FShape, area);
        else if (FImageControl) PaintImage(p, *FImageControl);
    }

    // Only the caption changed: when both captions have quick layouts,
    // repaint just the glyphs that differ. A reading changes a digit or
    // two a hundred times a second; the rest of it stays as it is.
    void CaptionChanged() {
        TLabel* label = FLabel;  // null for shapes and pictures
        if (!label || !FFast || FTextFont != font() || FTextFor != size() || FTextAlignment != label->Alignment()) {
            Invalidate(this);
            return;
        }
        const std::string before = FTextOf;
        const QList<QPointF> op = FRun.positions();
        const int beforeX = FTextX;
        Relayout(*label);
        if (!FFast) {
            Invalidate(this);
            return;
        }
        const QList<QPointF> np = FRun.positions();
        const std::string& now = FTextOf;
        QRectF ink;
        for (size_t i = 0; i < std::max(before.size(), now.size()); ++i) {
            const bool inOld = i < before.size(), inNew = i < now.size();
            if (inOld && inNew && before[i] == now[i] && op[qsizetype(i)].x() + beforeX == np[qsizetype(i)].x() + FTextX)
                continue;
            if (inOld) ink |= FFastText->Ink(static_cast<unsigned char>(before[i])).translated(beforeX + op[qsizetype(i)].x(), FAscent);
            if (inNew) ink |= FFastText->Ink(static_cast<unsigned char>(now[i])).translated(FTextX + np[qsizetype(i)].x(), FAscent);
        }
        // Antialiasing and subpixel placement reach a little past the box.
        if (!ink.isEmpty()) Invalidate(this, ink.toAlignedRect().adjusted(-2, -2, 2, 2));
    }

private:
    void PaintLabel(QPainter& p, const TLabel& label, const QRect& area) {
        if (!label.Transparent()) p.fillRect(area, ToQColor(label.EffectiveColor()));
        if (!LaidOut(label)) Relayout(label);
        p.setFont(font());
        p.setPen(ToQColor(label.Font().Color));
        if (FFast) {
            DrawGlyphsWithin(p, area);
        } else {
            ClippedToRect(p, true, [&] { p.drawStaticText(FTextX, 0, FText); });
        }
    }
    // The text ends at the label's edge. A clip costs the raster engine a
    // table of the window's lines, so only ink that reaches past gets one.
    template <class Draw>
    void ClippedToRect(QPainter& p, bool clip, Draw draw) {
        if (!clip) {
            draw();
            return;
        }
        p.save();
        p.setClipRect(rect(), Qt::IntersectClip);
        draw();
        p.restore();
    }
    // Qt blends every glyph of a run, even those the clip leaves out; a
    // changed digit repaints a small rectangle. The ink boxes get the same
    // margin as the rectangles repainted for a changed caption.
    void DrawGlyphsWithin(QPainter& p, const QRect& area) {
        const QPointF origin(FTextX, FAscent);
        const QList<quint32> glyphs = FRun.glyphIndexes();
        const QList<QPointF> positions = FRun.positions();
        const bool all = area.contains(rect());
        QList<quint32> inGlyphs;
        QList<QPointF> inPositions;
        QRectF inkDrawn;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QRectF ink = FFastText->Ink(static_cast<unsigned char>(FTextOf[size_t(i)])).translated(origin + positions[i]);
            if (!all && !ink.adjusted(-2, -2, 2, 2).intersects(QRectF(area))) continue;
            inkDrawn |= ink;
            inGlyphs.append(glyphs[i]);
            inPositions.append(positions[i]);
        }
        if (inGlyphs.isEmpty()) return;
        // Antialiasing reaches the pixels the ink box touches, and one more.
        const bool clip = !rect().contains(inkDrawn.toAlignedRect().adjusted(-1, -1, 1, 1));
        if (inGlyphs.size() == glyphs.size()) {
            ClippedToRect(p, clip, [&] { p.drawGlyphRun(origin, FRun); });
            return;
        }
        QGlyphRun run;
        run.setRawFont(FRun.rawFont());
        run.setGlyphIndexes(inGlyphs);
        run.setPositions(inPositions);
        ClippedToRect(p, clip, [&] { p.drawGlyphRun(origin, run); });
    }
    // Laid out once per caption, font and size, not on every paint.
    bool LaidOut(const TLabel& label) const {
        return FTextOf == label.Caption() && FTextFont == font() && FTextFor == size() && FTextAlignment == label.Alignment();
    }
    void Relayout(const TLabel& label) {
        if (!FFastText || FTextFont != font()) {
            FTextFont = font();
            FFastText = &FastTextFor(FTextFont);
        }
        FTextOf = label.Caption();
        FTextFor = size();
        FTextAlignment = label.Alignment();
        FFast = FFastText->Layout(FTextOf, FRun, FTextWidth, FAscent);
        if (!FFast) {
            FText.setText(ToQString(FTextOf));
            FText.setTextFormat(Qt::PlainText);
            FText.prepare(QTransform(), font());
            FTextWidth = FText.size().width();
        }
        const int w = int(FTextWidth + 0.5);
        switch (label.Alignment()) {
        case TAlignment::taLeftJustify: FTextX = 0; break;
        case TAlignment::taRightJustify: FTextX = width() - w; break;
        case TAlignment::taCenter: FTextX = (width() - w) / 2; break;
        }
    }
    void PaintShape(QPainter& p, const TShape& shape, const QRect& area) {
        const int w = width(), h = height();
        if (w <= 0 || h <= 0) return;
        const QRect inside = w > 2 && h > 2 ? QRect(1, 1, w - 2, h - 2) : QRect();
        if (!inside.contains(area)) p.fillRect(area & QRect(0, 0, w, h), ToQColor(shape.PenColor()));
        if (!inside.isEmpty()) p.fillRect(area & inside, ToQColor(shape.BrushColor()));
    }
    void PaintImage(QPainter& p, const TImage& image) {
        const auto& bmp = image.Picture().SharedBitmap();
        if (!bmp || bmp->Empty()) return;
        if (FImageSource != bmp) {
            FImage = QImage(reinterpret_cast<const uchar*>(bmp->Pixels.data()), bmp->Width, bmp->Height,
                            bmp->Width * 4, QImage::Format_ARGB32);
            FImageSource = bmp;
        }
        p.drawImage(QPoint(0, 0), FImage, QRect(0, 0, width(), height()));
    }
    TLabel* const FLabel;
    TShape* const FShape;
    TImage* const FImageControl;
    bool FFast = false;  // FRun holds the caption, else FText
    TFastText* FFastText = nullptr;  // for FTextFont
    QGlyphRun FRun;
    qreal FTextWidth = 0, FAscent = 0;
    int FTextX = 0;
    QSize FTextFor;
    TAlignment FTextAlignment = TAlignment::taLeftJustify;
    QStaticText FText;
    std::string FTextOf;
    QFont FTextFont;
    QImage FImage;  // shares the decoded pixels of FImageSource, held here
    std::shared_ptr<const TBitmapData> FImageSource;
};

TGraphicWidget* GraphicOf(const TControl* c);

// A windowed control's side of the graphic controls lying on it: paints
// them, finds the one under the pointer and hands it the pointer's
// messages, and shows its cursor.
class TGraphicHost {
public:
    TGraphicHost(QWidget& widget, TWinControl& control) : FWidget(widget), FControl(control) {
        FWidget.setMouseTracking(true);
    }
    virtual ~TGraphicHost() = default;

    // Paints the graphic controls over `region`; the host's own colour
    // first where none of them covers it.
    void PaintGraphics(QPainter& p, const QRegion& region, const QColor* background) {
        const int n = FControl.ControlCount();
        if (background) {
            for (const QRect& area : region) {
                bool covered = false;
                for (int i = 0; i < n && !covered; ++i) {
                    const TControl* c = FControl.Controls(i);
                    const TGraphicWidget* g = c->Visible() ? GraphicOf(c) : nullptr;
                    covered = g && g->Opaque() && BoundsOf(*c).contains(area);
                }
                if (!covered) p.fillRect(area, *background);
            }
        }
        for (int i = 0; i < n; ++i) {
            const TControl* c = FControl.Controls(i);
            TGraphicWidget* g = c->Visible() ? GraphicOf(c) : nullptr;
            if (!g) continue;
            const QRect r = BoundsOf(*c);
            QRect within;
            for (const QRect& area : region) within |= area & r;
            if (within.isEmpty()) continue;
            p.translate(r.topLeft());
            g->Paint(p, within.translated(-r.topLeft()));
            p.translate(-r.topLeft());
        }
    }

    // Pointer events that reach the host; true when a graphic control took it.
    bool MousePress(QMouseEvent* e) {
        if (e->button() != Qt::LeftButton) return false;
        TGraphicWidget* g = At(e->position().toPoint(), true);
        if (!g) return false;
        FPressed = g;
        Send(g, LM_LBUTTONDOWN, e->position().toPoint());
        return true;
    }
    bool MouseRelease(QMouseEvent* e) {
        if (e->button() != Qt::LeftButton || !FPressed) return false;
        QPointer<TGraphicWidget> g = FPressed;
        FPressed = nullptr;
        Send(g, LM_LBUTTONUP, e->position().toPoint());
        return true;
    }
    void MouseMove(const QPoint& at) { Hover(At(at, false)); }
    void PointerLeft() { Hover(nullptr); }

    // The cursor of the graphic control under the pointer, else the host's own.
    void UpdateCursor() {
        const TControl& c = FHover ? FHover->Control() : FControl;
        FWidget.setCursor(ToQCursor(c.Cursor()));
    }

private:
    static QRect BoundsOf(const TControl& c) { return QRect(c.Left(), c.Top(), c.Width(), c.Height()); }

    // The topmost visible graphic control at `at`, unless a windowed one
    // lies above it there. Disabled controls take no clicks.
    TGraphicWidget* At(const QPoint& at, bool enabledOnly) const {
        TGraphicWidget* top = nullptr;
        for (int i = 0; i < FControl.ControlCount(); ++i) {
            const TControl* c = FControl.Controls(i);
            if (!c->Visible() || !BoundsOf(*c).contains(at)) continue;
            if (c->IsWindowed()) return nullptr;
            if (TGraphicWidget* g = GraphicOf(c); g && (c->Enabled() || !enabledOnly)) top = g;
        }
        return top;
    }
    void Hover(TGraphicWidget* g) {
        if (g == FHover) return;
        QPointer<TGraphicWidget> old = FHover;
        FHover = g;
        UpdateCursor();
        if (old) Send(old, CM_MOUSELEAVE, {});
        if (g && FHover == g) Send(g, CM_MOUSEENTER, {});
    }
    // In the control's own coordinates, as its own window would have them.
    void Send(TGraphicWidget* g, unsigned msg, QPoint at) {
        if (!g) return;
        TControl& c = g->Control();
        const std::intptr_t pos = msg == LM_LBUTTONDOWN || msg == LM_LBUTTONUP ? MakeMousePos(at.x() - c.Left(), at.y() - c.Top()) : 0;
        TMessage m{msg, 0, pos, 0};
        Deliver(c, [&] { c.Dispatch(m); });
    }

    QWidget& FWidget;
    TWinControl& FControl;
    QPointer<TGraphicWidget> FHover, FPressed;
};

// Pointer events of a host widget, before its own handling.
template <class Base>
class THostWidget : public TControlWidget<Base>, public TGraphicHost {
public:
    template <class... A>
    explicit THostWidget(TWinControl& control, A&&... args)
        : TControlWidget<Base>(control, std::forward<A>(args)...), TGraphicHost(*this, control) {}

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::Enter: MouseMove(static_cast<QEnterEvent*>(e)->position().toPoint()); break;
        case QEvent::Leave: PointerLeft(); break;
        default: break;
        }
        return TControlWidget<Base>::event(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (!MousePress(e)) Base::mousePressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (!MousePress(e)) Base::mouseDoubleClickEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!MouseRelease(e)) Base::mouseReleaseEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        MouseMove(e->position().toPoint());
        Base::mouseMoveEvent(e);
        e->accept();  // not on to the parent, which would look beneath this control
    }
};

class TButtonWidget : public TControlWidget<QPushButton> {
public:
    TButtonWidget(TControl& control, QWidget* parent) : TControlWidget(control, parent) {
        QObject::connect(this, &QPushButton::clicked, this, [this] { Deliver(FControl, [this] { FControl.Click(); }); });
    }

protected:
    // Enter clicks the focused button at once, as on the classic desktop;
    // Space is the native button's own (click on release).
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) click();
        else QPushButton::keyPressEvent(e);
    }
};

class TGroupBoxWidget : public THostWidget<QGroupBox> {
public:
    TGroupBoxWidget(TGroupBox& box, QWidget* parent) : THostWidget(box, parent) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        QGroupBox::paintEvent(e);
        QPainter p(this);
        PaintGraphics(p, e->region(), nullptr);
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
        Deliver(FBar, [&] { FBar.ScrollBy(key); });
    }

private:
    void Scrolled(int v) {
        if (FSyncing) return;
        Deliver(FBar, [&] { FBar.Scrolled(v); });
    }
    TTrackBar& FBar;
    bool FSyncing = false;
};

// On X, the server can fill a window with its background pixel by itself.
// A form with nothing on it (the full-screen background) then needs no
// backing store: no screen-sized image is painted and sent on every expose.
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

class TFormWidget : public THostWidget<QWidget> {
public:
    explicit TFormWidget(TForm& form) : THostWidget(form, nullptr, Qt::Window), FForm(form) {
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
    // A control placed on the form needs the backing store again.
    void SetServerPainted(bool on) {
        if (FServerPainted == on) return;
        FServerPainted = on;
        setAttribute(Qt::WA_PaintOnScreen, on);
        setAttribute(Qt::WA_NoSystemBackground, on);
        update();
    }
    QPaintEngine* paintEngine() const override { return FServerPainted ? nullptr : QWidget::paintEngine(); }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate) Deliver(FForm, [this] { FForm.Activated(); });
        return THostWidget::event(e);
    }
    void closeEvent(QCloseEvent* e) override {
        bool canClose = false;
        if (!Deliver(FForm, [&] { canClose = FForm.CloseQuery(); })) return;
        if (!canClose) {
            e->ignore();
            return;
        }
        e->accept();
        FForm.SetVisible(false);
        if (Application->MainForm() == &FForm) Application->Terminate();
    }
    void paintEvent(QPaintEvent* e) override {
        if (FServerPainted) return;
        QPainter p(this);
        const QColor color = ToQColor(FForm.EffectiveColor());
        PaintGraphics(p, e->region(), &color);
    }

private:
    TForm& FForm;
    bool FServerPainted = false;
};

class TQtControl final : public TNativeControl {
public:
    // What kind of control and widget this is, found once: a reading changes
    // a hundred times a second.
    TQtControl(TControl& control, QWidget* widget)
        : FControl(control), FWidget(widget), FForm(dynamic_cast<TForm*>(&control)),
          FShape(dynamic_cast<TShape*>(&control) != nullptr), FButton(dynamic_cast<QPushButton*>(widget)),
          FGroupBox(dynamic_cast<QGroupBox*>(widget)), FSlider(dynamic_cast<TTrackBarWidget*>(widget)),
          FGraphic(dynamic_cast<TGraphicWidget*>(widget)) {}
    ~TQtControl() override {
        // What a graphic control covered shows what lies beneath it now.
        if (FGraphic && FWidget && FControl.Visible()) Invalidate(FWidget->parentWidget(), FWidget->geometry());
        delete FWidget.data();
    }

    QWidget* Widget() const { return FWidget.data(); }
    TGraphicWidget* Graphic() const { return FWidget ? FGraphic : nullptr; }

    void Changed(unsigned what) override {
        QWidget* w = FWidget.data();
        if (!w) return;
        TForm* form = FForm;
        const QRect before = w->geometry();
        if (what & chBounds) {
            if (form) w->resize(FControl.Width(), FControl.Height());
            else w->setGeometry(FControl.Left(), FControl.Top(), FControl.Width(), FControl.Height());
            if (FGraphic && FControl.Visible() && w->geometry() != before) {
                if (FShape && before.topLeft() == w->pos()) {
                    RedrawBorders(w, before.size());
                } else {
                    Invalidate(w->parentWidget(), before);
                    Invalidate(w->parentWidget(), w->geometry());
                }
            }
        }
        if (what & chEnabled) w->setEnabled(FControl.Enabled());
        if (what & chFont) w->setFont(ToQFont(FControl.Font()));
        if (what & chText) {
            if (FButton) FButton->setText(ToQString(FControl.Caption()));
            else if (FGroupBox) FGroupBox->setTitle(ToQString(FControl.Caption()));
            else if (form) w->setWindowTitle(ToQString(FControl.Caption()));
        }
        if (what & chCursor) {
            if (auto* host = dynamic_cast<TGraphicHost*>(FGraphic ? w->parentWidget() : w)) host->UpdateCursor();
            else w->setCursor(ToQCursor(FControl.Cursor()));
        }
        if (what & chState) {
            if (FSlider) FSlider->Sync();
            if (form) w->setWindowFlag(Qt::FramelessWindowHint, form->BorderStyle() == TBorderStyle::bsNone);
        }
        if (form) {
            auto* fw = static_cast<TFormWidget*>(w);
            if ((what & chColor) && fw->ServerPainted()) fw->PaintByServer();
            if ((what & (chVisible | chShow)) && FControl.Visible()) ShowForm(*form, w);
            else if ((what & chVisible) && !FControl.Visible()) w->hide();
            if (what & chZOrder) {
                w->raise();
                w->activateWindow();
            }
        } else if (what & chVisible) {
            if (FGraphic) Invalidate(w->parentWidget(), w->geometry());
            else w->setVisible(FControl.Visible());
        }
        if (FGraphic && (what & (chText | chBounds | chFont | chColor | chPicture | chState)) == chText)
            FGraphic->CaptionChanged();
        else if (what & (chFont | chColor | chPicture | chState | (FGraphic ? chText : 0u)))
            Invalidate(w);  // a form's title and Qt's own controls' texts need no repaint from us
        if (what & (chText | chAccessible)) AccessibleChanged(FControl, w, what);
        if (what & chTabOrder) ApplyTabOrder(FControl);
    }

private:
    // A rectangle keeps its pixels where it stays when resized; only its
    // right and bottom edges, old and new, change colour.
    static void RedrawBorders(QWidget* w, QSize before) {
        const QSize now = w->size();
        // From the old edge to the new one, in its parent's coordinates.
        QWidget* parent = w->parentWidget();
        const QPoint at = w->pos();
        const int x0 = std::min(before.width(), now.width()), x1 = std::max(before.width(), now.width());
        const int y0 = std::min(before.height(), now.height()), y1 = std::max(before.height(), now.height());
        if (x0 != x1) Invalidate(parent, QRect(at.x() + x0 - 1, at.y(), x1 - x0 + 1, y1));
        if (y0 != y1) Invalidate(parent, QRect(at.x(), at.y() + y0 - 1, x1, y1 - y0 + 1));
    }
    static void ShowForm(TForm& form, QWidget* w) {
        EnsureFonts();
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!w->isVisible()) static_cast<TFormWidget*>(w)->PaintByServer();
        // A window that is shown also becomes the active one, as on the
        // classic desktop; without a window manager nobody else would do it.
        if (form.WindowState() == TWindowState::wsMaximized) {
            if (screen) w->setGeometry(screen->geometry());
            w->showMaximized();
            w->activateWindow();
            return;
        }
        if (!w->isVisible() && form.Position() == TPosition::poScreenCenter && screen) {
            const QRect s = screen->geometry();
            w->move(s.x() + (s.width() - form.Width()) / 2, s.y() + (s.height() - form.Height()) / 2);
        } else if (!w->isVisible()) {
            w->move(form.Left(), form.Top());
        }
        w->show();
        w->activateWindow();
    }

    TControl& FControl;
    QPointer<QWidget> FWidget;
    TForm* const FForm;
    const bool FShape;
    QPushButton* const FButton;  // these four live as long as FWidget
    QGroupBox* const FGroupBox;
    TTrackBarWidget* const FSlider;
    TGraphicWidget* const FGraphic;
};

}  // namespace

QWidget* WidgetOf(const TControl* control) {
    auto* n = control ? dynamic_cast<TQtControl*>(control->NativeControl()) : nullptr;
    return n ? n->Widget() : nullptr;
}

namespace {

TGraphicWidget* GraphicOf(const TControl* c) {
    auto* n = static_cast<TQtControl*>(c->NativeControl());
    return n ? n->Graphic() : nullptr;
}

QRect GraphicArea(QWidget*& w, const QRect& r) {
    auto* g = dynamic_cast<TGraphicWidget*>(w);
    if (!g) return r;
    w = g->parentWidget();
    if (!g->Control().Visible()) return {};
    return (r & g->rect()).translated(g->pos());
}

void PointerEntered(QWidget* w) {
    if (auto* host = dynamic_cast<TGraphicHost*>(w->parentWidget())) host->PointerLeft();
}

// Keeps its schedule: when the system wakes it late by whole intervals
// (a busy machine, a slow paint), it delivers the events it owes at once,
// so that N events take N intervals of wall time. A stall longer than a
// few intervals is not made up in a burst.
class TQtTimer final : public TNativeTimer {
public:
    explicit TQtTimer(TTimer& timer) : FTimer(timer) {
        FQTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FQTimer, &QTimer::timeout, [this] { Fire(); });
        Update();
    }
    void Update() override {
        ++FGeneration;
        if (FTimer.Enabled() && FTimer.Interval() > 0) {
            FClock.start();
            FDelivered = 0;
            FQTimer.start(int(FTimer.Interval()));
        } else {
            FQTimer.stop();
        }
    }

private:
    static constexpr qint64 MaxCatchUp = 10;

    void Fire() {
        const qint64 due = FClock.nsecsElapsed() / (qint64(FTimer.Interval()) * 1000000);
        qint64 owed = due - FDelivered;
        if (owed > MaxCatchUp) {
            FDelivered = due - 1;  // too far behind: drop the backlog
            owed = 1;
        }
        owed = std::max<qint64>(owed, 1);
        auto alive = FTimer.LifeToken();
        const unsigned generation = FGeneration;
        TFrame frame;
        for (qint64 i = 0; i < owed; ++i) {
            ++FDelivered;
            Application->HandleExceptions([this] { FTimer.Tick(); });
            // Freed, stopped or restarted by its handler: the schedule is gone.
            if (alive.expired() || generation != FGeneration) return;
        }
    }

    TTimer& FTimer;
    QTimer FQTimer;
    QElapsedTimer FClock;
    qint64 FDelivered = 0;
    unsigned FGeneration = 0;
};

}  // namespace

std::unique_ptr<TNativeControl> CreateControl(TControl& control) {
    QWidget* parent = WidgetOf(control.Parent());
    QWidget* w = nullptr;
    if (auto* form = dynamic_cast<TForm*>(&control)) w = new TFormWidget(*form);
    else if (!parent) return nullptr;
    else if (auto* bar = dynamic_cast<TTrackBar*>(&control)) w = new TTrackBarWidget(*bar, parent);
    else if (dynamic_cast<TButton*>(&control)) w = new TButtonWidget(control, parent);
    else if (auto* box = dynamic_cast<TGroupBox*>(&control)) {
        EnsureFonts();  // a group box measures its title as soon as it gets a font
        w = new TGroupBoxWidget(*box, parent);
    }
    else w = new TGraphicWidget(control, parent);

    if (parent) {
        if (auto* fw = dynamic_cast<TFormWidget*>(parent)) fw->SetServerPainted(false);
        // Windowed controls lie above the graphic ones their parent paints.
        if (control.IsWindowed()) w->raise();
    }
    auto native = std::make_unique<TQtControl>(control, w);
    native->Changed(chBounds | chEnabled | chFont | chText | chCursor | chState | chColor | chAccessible);
    if (!parent) return native;
    if (control.IsWindowed()) w->setVisible(control.Visible());
    else Invalidate(w);
    return native;
}

std::unique_ptr<TNativeTimer> CreateTimer(TTimer& timer) {
    if (!QCoreApplication::instance()) return nullptr;
    return std::make_unique<TQtTimer>(timer);
}

TTextSize TextExtent(const TFont& font, const std::string& text) {
    if (!QCoreApplication::instance()) return {};
    EnsureFonts();
    // Labels are measured on every caption change, up to a hundred times a
    // second. The program uses a handful of fonts and 8-bit texts: keep
    // each font's whole-pixel advance of every byte.
    struct TFontWidths {
        TFont Font;
        QFontMetrics Metrics;
        int Height;  // asking QFontMetrics each time costs a font engine lookup
        std::array<int, 256> Advance;
    };
    static std::vector<TFontWidths> cache;
    auto it = std::find_if(cache.begin(), cache.end(), [&](const auto& e) { return e.Font == font; });
    if (it == cache.end()) {
        const QFontMetrics metrics(ToQFont(font));
        it = cache.insert(cache.end(), {font, metrics, metrics.height(), {}});
        it->Advance.fill(-1);
    }
    // Whole-pixel advances per character, summed, as the classic desktop
    // measures text; one rounding of the whole string comes out a pixel wider.
    int width = 0;
    for (char ch : text) {
        int& advance = it->Advance[static_cast<unsigned char>(ch)];
        if (advance < 0) advance = it->Metrics.horizontalAdvance(ToQString(std::string(1, ch)).at(0));
        width += advance;
    }
    return {width, it->Height};
}

void InitializeApplication() {
    if (QCoreApplication::instance()) return;
    // Layout geometry is in unscaled pixels.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    // What changes from frame to frame is a few small rectangles, a hundred
    // times a second: sending them plainly costs less than X shared memory,
    // which waits for a completion event after every flush (a third less
    // CPU over a run, measured under Xvfb). The user's own choice stands.
    setenv("QT_XCB_NO_MITSHM", "1", 0);
    static int argc = 1;
    static char name[] = "vedeni-tepla";
    static char* argv[] = {name, nullptr};
    FontThread() = std::jthread([] { FcInit(); });  // fontconfig is thread-safe
    auto* app = new QApplication(argc, argv);  // lives until the process ends
    app->setQuitOnLastWindowClosed(false);
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) app->setStyle(style);
    // Arial Narrow is Liberation Sans Narrow here.
    QFont::insertSubstitution(QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    InstallAccessibility();
}

void RunMessageLoop() { QApplication::exec(); }
void QuitMessageLoop() { QCoreApplication::quit(); }

void ShowMessageBox(const std::string& title, const std::string& text) {
    EnsureFonts();
    TFrameSuspended paintAsUsual;
    QMessageBox::critical(nullptr, QString::fromStdString(title), QString::fromStdString(text));
}

}  // namespace native
