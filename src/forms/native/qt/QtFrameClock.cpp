#include "forms/native/qt/QtFrameClock.h"

#include "forms/native/Native.h"
#include "forms/native/qt/QtTesting.h"

#include <QScreen>

#include <algorithm>
#include <limits>

namespace native {
namespace {

constexpr double DefaultRefreshHz = 60;  // a screen that does not say
constexpr std::int64_t NanosPerMs = 1000000;

std::int64_t ForcedPeriod = -1;
std::vector<TFrameClock*> Clocks;

}  // namespace

TFrameClock::TFrameClock(QWidget& window)
    : FWindow(window), FLastPaint(std::numeric_limits<std::int64_t>::min() / 2) {
    FNextFrame.setSingleShot(true);
    FNextFrame.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FNextFrame, &QTimer::timeout, [this] { PaintFrame(); });
    Clocks.push_back(this);
}

TFrameClock::~TFrameClock() { std::erase(Clocks, this); }

void TFrameClock::Paint(QWidget& widget, const QRegion& region, bool more) {
    auto it = std::find_if(FWaiting.begin(), FWaiting.end(), [&](const auto& w) { return w.first == &widget; });
    if (it != FWaiting.end()) it->second += region;
    else FWaiting.emplace_back(&widget, region);
    if (!more) Arm();
}

void TFrameClock::Syncing() {
    if (FWaiting.empty()) return;
    FNextFrame.stop();
    Painted();
    for (auto& [w, region] : std::exchange(FWaiting, {}))
        if (w) w->update(region);
}

std::int64_t TFrameClock::Period() const {
    if (ForcedPeriod >= 0) return ForcedPeriod;
    const QScreen* screen = FWindow.screen();
    const double hz = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : DefaultRefreshHz;
    return std::int64_t(1e9 / hz);
}

void TFrameClock::Arm() {
    if (FWaiting.empty() || FNextFrame.isActive()) return;
    const std::int64_t wait = FLastPaint + Period() - MonotonicNanoseconds();
    if (wait <= 0) PaintFrame();
    else FNextFrame.start(int((wait + NanosPerMs - 1) / NanosPerMs));  // whole ms, never before the frame
}

// Marks every widget and repaints the last: Qt's repaint paints all the
// window's marks in one go, within this turn of the loop.
void TFrameClock::PaintFrame() {
    FNextFrame.stop();
    auto waiting = std::exchange(FWaiting, {});
    std::erase_if(waiting, [](const auto& w) { return !w.first; });
    if (waiting.empty()) return;
    Painted();
    for (size_t i = 0; i + 1 < waiting.size(); ++i) waiting[i].first->update(waiting[i].second);
    waiting.back().first->repaint(waiting.back().second);
}

// Frames keep to their grid: a paint a little late (up to a quarter of a
// frame) counts from when its frame was due, or each wake-up's lateness
// (the timer's whole milliseconds, the loop's delay) would stretch every
// frame after it, and the window would paint some 50 times a second on a
// 60 Hz screen. Later than that, the grid starts again from now: two
// paints never come closer than three quarters of a frame.
void TFrameClock::Painted() {
    const std::int64_t now = MonotonicNanoseconds(), period = Period(), due = FLastPaint + period;
    FLastPaint = now >= due && now - due <= period / 4 ? due : now;
}

void TFrameClock::SetPeriod(std::chrono::nanoseconds period) {
    ForcedPeriod = period.count() < 0 ? -1 : std::int64_t(period.count());
    // Frames already waiting start again from the new length.
    for (TFrameClock* c : Clocks) {
        c->FNextFrame.stop();
        c->Arm();
    }
}

void qt::SetFramePeriod(std::chrono::nanoseconds period) { TFrameClock::SetPeriod(period); }

}  // namespace native
