// Timers as the page's setInterval, and the clock they are read by.
#include "WebBackend.h"
#include "WebBridge.h"

#include <map>

namespace native {
namespace {
std::map<int, TWebTimer*> Timers;
}

TWebTimer::TWebTimer(TTimer& timer) : FTimer(timer), FId(NextId()) { Timers[FId] = this; }
// The page's timer stops before the id leaves the map; a wake that still came would find null in
// vt_timer and do nothing.
TWebTimer::~TWebTimer() {
    js_stop_timer(FId);
    Timers.erase(FId);
}
void TWebTimer::Start(unsigned ms) { js_start_timer(FId, int(ms)); }
void TWebTimer::Stop() { js_stop_timer(FId); }

TWebTimer* TWebTimer::Find(int id) {
    auto it = Timers.find(id);
    return it == Timers.end() ? nullptr : it->second;
}

std::unique_ptr<TNativeTimer> CreateTimer(TTimer& timer) { return std::make_unique<TWebTimer>(timer); }

// The page's clock counts milliseconds with a fraction: 2.5 becomes 2500000.
std::int64_t MonotonicNanoseconds() { return std::int64_t(emscripten_get_now() * 1e6); }

}  // namespace native
