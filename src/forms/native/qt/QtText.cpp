// Conversions between the framework's values and Qt's, the classic fonts,
// and text measuring.
#include "forms/Application.h"
#include "forms/Text.h"
#include "forms/native/Native.h"
#include "forms/native/NativeResources.h"
#include "forms/native/qt/QtBackend.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <memory>
#include <thread>
#include <vector>

namespace native {

QString ToQString(const std::string& cp1250) { return QString::fromStdString(Cp1250ToUtf8(cp1250)); }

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

qreal ScaleFactor() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }

// Wine's MS Sans Serif has bitmap strikes only (13, 16 and 20 px): scaled,
// Qt would place its 1x glyphs at scaled positions. Above scale 1 such a
// font is drawn in Liberation Sans (Arial's metrics, close to Microsoft
// Sans Serif's shapes), sized so that a typical text fills the width the
// bitmap font gives it; the layout keeps measuring the bitmap font.
const TStandIn* OutlineStandIn(const TFont& f) {
    struct TEntry {
        TFont Font;
        std::unique_ptr<TStandIn> StandIn;
    };
    static std::vector<TEntry> cache;
    for (const TEntry& e : cache)
        if (e.Font == f) return e.StandIn.get();
    EnsureFonts();
    const QFont font = ToQFont(f);
    const QFontInfo info(font);
    std::unique_ptr<TStandIn> standIn;
    if (!QFontDatabase::isSmoothlyScalable(info.family(), info.styleName())) {
        QFont outline(QStringLiteral("Liberation Sans"));
        outline.setPixelSize(f.Height);
        outline.setBold(f.Bold);
        const QString sample = ToQString(Application->TypicalText());
        const qreal want = QFontMetricsF(font).horizontalAdvance(sample);
        const qreal have = QFontMetricsF(outline).horizontalAdvance(sample);
        const qreal pixels = have > 0 ? f.Height * want / have : f.Height;
        standIn = std::make_unique<TStandIn>();
        standIn->Raw = QRawFont::fromFont(outline);
        standIn->Raw.setPixelSize(pixels);
        standIn->Ascent = QFontMetricsF(font).ascent();
        standIn->Font = outline;
        // Widgets take sizes in points at the logical 96 dpi.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96;
        standIn->Font.setPointSizeF(pixels * 72 / dpi);
    }
    return cache.emplace_back(TEntry{f, std::move(standIn)}).StandIn.get();
}

QFont WidgetFont(const TFont& f) {
    if (ScaleFactor() != 1)
        if (const TStandIn* standIn = OutlineStandIn(f)) return standIn->Font;
    return ToQFont(f);
}

namespace {
// Fontconfig reads its configuration and caches (several ms) on a thread
// of its own from start-up, while the application connects to the display
// and the forms are read. The first use of a font waits for it, then adds
// the classic fonts: Wine's metric-compatible MS Sans Serif sits outside
// fontconfig's path.
std::jthread& FontThread() {
    static std::jthread thread;  // joined at exit if no font was ever used
    return thread;
}
}  // namespace

void StartFonts() {
    FontThread() = std::jthread([] { FcInit(); });  // fontconfig is thread-safe
}

void EnsureFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    if (FontThread().joinable()) FontThread().join();
    for (const char* path : {"/usr/share/wine/fonts/ms_sans_serif.ttf", "/usr/share/fonts/truetype/wine/ms_sans_serif.ttf"})
        if (QFontDatabase::addApplicationFont(QString::fromUtf8(path)) >= 0) break;
    // Without fonts-liberation "Arial Narrow" would fall back to a wider
    // face and the readings would be cut: the program carries the same file.
    if (!QFontDatabase::hasFamily(QStringLiteral("Liberation Sans Narrow")))
        if (const auto data = FindEmbeddedResource("TRUETYPE", "LiberationSansNarrow"))
            QFontDatabase::addApplicationFontFromData(
                QByteArray::fromRawData(reinterpret_cast<const char*>(data->data()), qsizetype(data->size())));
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

}  // namespace native
