/*
 * Counts timer events against a monotonic clock instead of trusting each native wake-up. Restart
 * begins a schedule; Wake compares the intervals elapsed with the events delivered and calls Tick
 * for the difference. A static list of live timers lets StopAll reach them.
 */
#include "forms/Timer.h"

#include "forms/Application.h"

#include <algorithm>
#include <vector>

static TRegisterClass<TTimer> registerTimer("TTimer");

namespace {
std::vector<TTimer*>& Timers() {
    static std::vector<TTimer*> timers;
    return timers;
}
}  // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner), FNative(native::CreateTimer(*this)) {
    Restart();
    Timers().push_back(this);
}

TTimer::~TTimer() { std::erase(Timers(), this); }

void TTimer::StopAll() {
    for (TTimer* t : std::vector<TTimer*>(Timers())) t->SetEnabled(false);
}

void TTimer::SetEnabled(bool v) {
    if (v == FEnabled) return;
    FEnabled = v;
    Restart();
}

void TTimer::SetInterval(unsigned ms) {
    if (ms == FInterval) return;
    FInterval = ms;
    Restart();
}

// The new generation tells a Wake still looping further up the stack to stop. Interval 0 keeps the
// native timer stopped even while enabled.
void TTimer::Restart() {
    ++FGeneration;
    if (!FNative) return;
    if (FEnabled && FInterval > 0) {
        FStartNs = native::MonotonicNanoseconds();
        FDelivered = 0;
        FNative->Start(FInterval);
    } else {
        FNative->Stop();
    }
}

void TTimer::Tick() {
    if (FEnabled) OnTimer(this);
}

void TTimer::Wake(std::int64_t nowNs) {
    if (!FEnabled || FInterval == 0) return;
    // With 1000 ms, 3.2 s elapsed and 1 delivered, due is 3 and 2 are owed. With due 50, the count
    // jumps to 49 and one event runs.
    const std::int64_t due = (nowNs - FStartNs) / (std::int64_t(FInterval) * 1000000);
    std::int64_t owed = due - FDelivered;
    if (owed > MaxCatchUp) {
        FDelivered = due - 1;  // too far behind: drop the backlog
        owed = 1;
    }
    // A wake-up slightly early owes 0 but still delivers one event; the count then runs ahead, so
    // no extra one follows.
    owed = std::max<std::int64_t>(owed, 1);
    auto alive = LifeToken();
    const unsigned generation = FGeneration;
    for (std::int64_t i = 0; i < owed; ++i) {
        ++FDelivered;
        Application->HandleExceptions([this] { Tick(); });
        // Freed, stopped or restarted by its handler: the schedule is gone.
        if (alive.expired() || generation != FGeneration) return;
    }
}

bool TTimer::ReadProperty(const std::string& name, const TPropertyValue& value) {
    if (name == "Enabled") SetEnabled(value.AsBool());
    else if (name == "Interval") SetInterval(unsigned(std::max(value.AsInt(), 0)));
    else if (name == "OnTimer") OnTimer = value.AsNotifyEvent();
    else return TComponent::ReadProperty(name, value);
    return true;
}
