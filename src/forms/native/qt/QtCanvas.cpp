// The framework's canvas over a QPainter, with a quick path for the
// captions that change a hundred times a second.
#include "forms/native/qt/QtBackend.h"

#include "forms/PictureScale.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <QStaticText>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace native {
namespace {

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
        if (!Quick(text)) return false;
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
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

    // Where byte `index` starts in the quick layout of `text`; false when
    // the text needs the full layout. Cheaper than Layout: no glyph run.
    bool Offset(const std::string& text, size_t index, qreal& x) {
        if (!Quick(text)) return false;
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
        x = 0;
        for (size_t i = 0; i < index; ++i) x += i + 1 < text.size() ? Advance(byte(i), byte(i + 1)) : Advance(byte(i));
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

    bool Quick(const std::string& text) {
        if (text.empty() || !FRaw.isValid() || text.back() == ' ') return false;
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
        if (text.size() == 1 && !Simple(byte(0), byte(0))) return false;
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (!Simple(byte(i), byte(i + 1))) return false;
        return true;
    }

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

// The program uses a handful of fonts.
struct TFontEntry {
    TFont Font;
    QFont QtFont;
    TFastText Fast;
};
TFontEntry& FontEntry(const TFont& font) {
    static std::vector<std::unique_ptr<TFontEntry>> cache;
    for (auto& e : cache)
        if (e->Font == font) return *e;
    const QFont qf = ToQFont(font);
    return *cache.emplace_back(new TFontEntry{font, qf, TFastText(qf)});
}

// A text laid out for drawing: the quick glyph run, else a static text.
struct TLaidOut {
    bool Fast = false;
    QGlyphRun Run;
    qreal Width = 0, Ascent = 0;
    QStaticText Slow;
};

void LayOut(TFontEntry& e, const std::string& text, TLaidOut& out) {
    out.Fast = e.Fast.Layout(text, out.Run, out.Width, out.Ascent);
    if (out.Fast) return;
    out.Slow.setText(ToQString(text));
    out.Slow.setTextFormat(Qt::PlainText);
    out.Slow.prepare(QTransform(), e.QtFont);
    out.Width = out.Slow.size().width();
}

class TQtCanvas final : public TCanvas {
public:
    TQtCanvas(QPainter& p, const QRegion& region)
        : FPainter(p), FRegion(region), FScaled(p.device() && p.device()->devicePixelRatioF() != 1) {
        // Pictures are made for 96 dpi; above it they are scaled, smoothly.
        if (FScaled) FPainter.setRenderHint(QPainter::SmoothPixmapTransform);
    }

    void FillRect(const TRect& r, TColor color) override { FPainter.fillRect(ToQRect(r), ToQColor(color)); }

    int TextWidth(const TFont& font, const std::string& text) override {
        TLaidOut t;
        LayOut(FontEntry(font), text, t);
        return int(t.Width + 0.5);
    }

    void PaintText(const TFont& font, int x, int y, const std::string& text, const TRect& area, const TRect& clip) override {
        if (text.empty()) return;
        TFontEntry& e = FontEntry(font);
        TLaidOut t;
        LayOut(e, text, t);
        FPainter.setPen(ToQColor(font.Color));
        if (FScaled)
            if (const TStandIn* standIn = OutlineStandIn(font)) {
                DrawStandIn(*standIn, e, text, t, QPointF(x, y), ToQRect(clip));
                return;
            }
        FPainter.setFont(e.QtFont);
        if (t.Fast) DrawGlyphsWithin(e.Fast, text, t, QPointF(x, y + t.Ascent), ToQRect(area), ToQRect(clip));
        else Clipped(ToQRect(clip), [&] { FPainter.drawStaticText(x, y, t.Slow); });
    }

    void Draw(int x, int y, const TBitmapData& picture, const TRect& source) override {
        const TPictureChoice drawn = PictureForScale(picture, FScaled ? FPainter.device()->devicePixelRatioF() : 1.0);
        const TBitmapData& b = *drawn.Bitmap;
        QImage image(reinterpret_cast<const uchar*>(b.Pixels.data()), b.Width, b.Height, b.Width * 4,
                     QImage::Format_ARGB32);
        const int k = drawn.Scale;
        if (k == 1) {
            FPainter.drawImage(QPoint(x, y), image, ToQRect(source));
            return;
        }
        // The painter's scale maps layout pixels to device pixels; the
        // drawing's own pixels are k to a layout pixel.
        image.setDevicePixelRatio(k);
        FPainter.drawImage(QRectF(x, y, source.Width(), source.Height()), image,
                           QRectF(source.Left * k, source.Top * k, source.Width() * k, source.Height() * k));
    }

private:
    template <class Draw>
    void Clipped(const QRect& clip, Draw draw) {
        FPainter.save();
        FPainter.setClipRect(clip, Qt::IntersectClip);
        draw();
        FPainter.restore();
    }
    // A bitmap font's text above scale 1: the stand-in's glyphs, each where
    // the bitmap font puts its character, so that the text keeps the width
    // the layout measured.
    void DrawStandIn(const TStandIn& standIn, TFontEntry& e, const std::string& text, const TLaidOut& t, QPointF at,
                     const QRect& clip) {
        const QString q = ToQString(text);
        const QList<quint32> glyphs = standIn.Raw.glyphIndexesForString(q);
        if (glyphs.size() != q.size() || glyphs.contains(0u)) {
            Clipped(clip, [&] {
                FPainter.setFont(standIn.Font);
                FPainter.drawText(at + QPointF(0, standIn.Ascent), q);
            });
            return;
        }
        QList<QPointF> positions;
        if (t.Fast && t.Run.positions().size() == q.size()) {
            positions = t.Run.positions();
        } else {
            const QFontMetricsF metrics(e.QtFont);
            for (qsizetype i = 0; i < q.size(); ++i) positions.append(QPointF(metrics.horizontalAdvance(q.left(i)), 0));
        }
        QGlyphRun run;
        run.setRawFont(standIn.Raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        Clipped(clip, [&] { FPainter.drawGlyphRun(at + QPointF(0, standIn.Ascent), run); });
    }

    // Qt blends every glyph of a run, even those the clip leaves out; a
    // changed digit repaints a small rectangle. The text ends at `clip`; a
    // clip costs the raster engine a table of the window's lines, so only
    // ink that reaches past gets one.
    void DrawGlyphsWithin(TFastText& fast, const std::string& text, const TLaidOut& t, QPointF origin,
                          const QRect& area, const QRect& clip) {
        const QList<quint32> glyphs = t.Run.glyphIndexes();
        const QList<QPointF> positions = t.Run.positions();
        const bool all = area.contains(clip);
        QList<quint32> inGlyphs;
        QList<QPointF> inPositions;
        QRectF inkDrawn;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QRectF ink = fast.Ink(static_cast<unsigned char>(text[size_t(i)])).translated(origin + positions[i]);
            // Antialiasing and subpixel placement reach a little past the box.
            if (!all && !ink.adjusted(-2, -2, 2, 2).intersects(QRectF(area))) continue;
            inkDrawn |= ink;
            inGlyphs.append(glyphs[i]);
            inPositions.append(positions[i]);
        }
        if (inGlyphs.isEmpty()) return;
        // Antialiasing reaches the pixels the ink box touches, and one more.
        const bool clipped = Overflows(inkDrawn.toAlignedRect().adjusted(-1, -1, 1, 1), clip);
        QGlyphRun run;
        if (inGlyphs.size() == glyphs.size()) {
            run = t.Run;
        } else {
            run.setRawFont(t.Run.rawFont());
            run.setGlyphIndexes(inGlyphs);
            run.setPositions(inPositions);
        }
        if (clipped) Clipped(clip, [&] { FPainter.drawGlyphRun(origin, run); });
        else FPainter.drawGlyphRun(origin, run);
    }

    // Whether ink in `ink` would land outside `clip` on pixels this paint
    // repaints. Ink past a reading's edge is common (its last glyph), and
    // where the repainted region does not reach, it is clipped for free.
    bool Overflows(const QRect& ink, const QRect& clip) const {
        if (clip.contains(ink)) return false;
        for (const QRect& r : FRegion)
            if (const QRect reached = r & ink; !reached.isEmpty() && !clip.contains(reached)) return true;
        return false;
    }

    QPainter& FPainter;
    const QRegion& FRegion;
    const bool FScaled;
};

}  // namespace

std::optional<double> TextOffset(const TFont& font, const std::string& text, size_t index) {
    if (!QCoreApplication::instance()) return std::nullopt;
    index = std::min(index, text.size());
    if (index == 0) return 0.0;
    // A full layout's positions are not at hand.
    qreal x = 0;
    if (!FontEntry(font).Fast.Offset(text, index, x)) return std::nullopt;
    return x;
}

void PaintControls(QPainter& p, const TWinControl& control, const QRegion& region, const TColor* background) {
    std::vector<TRect> areas;
    areas.reserve(size_t(region.rectCount()));
    for (const QRect& r : region) areas.push_back(ToTRect(r));
    TQtCanvas canvas(p, region);
    control.PaintControls(canvas, areas, background);
}

}  // namespace native
