// Wake-ups for the framework's timers; TTimer keeps the schedule.
#include "forms/Timer.h"
#include "forms/native/qt/QtBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace native {
namespace {

// Turns a repeating QTimer into wake-ups: each timeout calls inbound::TimerWoke with the TTimer
// given at construction, until Stop. The TTimer is held by reference, so it must outlive this
// object.
class TQtTimer final : public TNativeTimer {
public:
    explicit TQtTimer(TTimer& timer) : FTimer(timer) {
        FQTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FQTimer, &QTimer::timeout, [this] { inbound::TimerWoke(FTimer); });
    }
    void Start(unsigned ms) override { FQTimer.start(int(ms)); }
    void Stop() override { FQTimer.stop(); }

private:
    TTimer& FTimer;
    QTimer FQTimer;
};

}  // namespace

// Counts from the first call, which starts the clock, so only differences between two readings
// mean anything.
std::int64_t MonotonicNanoseconds() {
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.nsecsElapsed();
}

std::unique_ptr<TNativeTimer> CreateTimer(TTimer& timer) {
    if (!QCoreApplication::instance()) return nullptr;
    return std::make_unique<TQtTimer>(timer);
}

}  // namespace native
