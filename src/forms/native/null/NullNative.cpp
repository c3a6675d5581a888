// A backend that shows nothing and plays nothing: the framework without a
// display or Qt, for the fuzzers and tests of the framework's own rules.
#include "forms/native/null/NullBackend.h"

#include "forms/Form.h"
#include "forms/native/Inbound.h"
#include "forms/native/Native.h"
#include "forms/native/NativeResources.h"
#include "forms/native/NativeSound.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

namespace native {
namespace {

// Holds the backend's whole state in file-level variables: the native functions read and change
// it, and the null namespace lets a test set it or collect it. Controls record changes, repaint
// requests and paints until a Take call empties the record. Timers only note their interval, and
// the clock moves only through SetClock. Events queue in Post and run when RunMessageLoop or
// RunPosted drains them.
std::int64_t Clock = 0;
std::map<const TTimer*, unsigned> Intervals;
char Separator = '.';
int StopSounds = 0;
bool Hosted = false;
bool Running = false;
std::deque<std::function<void()>> Posted;

class TNullControl final : public TNativeControl {
public:
    explicit TNullControl(TControl& control) : FControl(control) {}
    void Changed(unsigned what) override {
        ChangedSince |= what;
        // A window that is shown becomes the active one, at once.
        auto* form = dynamic_cast<TForm*>(&FControl);
        if (form && (what & chShow) && form->Visible()) inbound::Activated(*form);
    }
    void Invalidate(const TRect& r) override { Invalidated.push_back(r); }
    void PaintNow(const std::vector<TRect>& areas, bool more) override {
        Painted.push_back({areas, more});
    }
    std::vector<TRect> Invalidated;
    std::vector<null::TPaint> Painted;
    unsigned ChangedSince = 0;

private:
    TControl& FControl;
};

class TNullTimer final : public TNativeTimer {
public:
    explicit TNullTimer(TTimer& timer) : FTimer(timer) {}
    // Intervals is keyed by address, so an entry left behind would be reported for a later timer
    // allocated at the same place.
    ~TNullTimer() override { Intervals.erase(&FTimer); }
    void Start(unsigned ms) override { Intervals[&FTimer] = ms; }
    // Zero means stopped; WakeInterval gives the same answer for a timer that has no entry.
    void Stop() override { Intervals[&FTimer] = 0; }

private:
    TTimer& FTimer;
};

}  // namespace

std::unique_ptr<TNativeControl> CreateControl(TControl& control) { return std::make_unique<TNullControl>(control); }
std::unique_ptr<TNativeTimer> CreateTimer(TTimer& timer) { return std::make_unique<TNullTimer>(timer); }
std::int64_t MonotonicNanoseconds() { return Clock; }
TTextSize TextExtent(const TFont& font, const std::string& text) {
    // Every byte counts as half the height, rounded once at the end: Height 13 and 3 bytes give 39
    // / 2 = 19 wide and 13 + 2 = 15 high.
    return {int(text.size()) * font.Height / 2, font.Height + font.Height / 6};
}
std::optional<double> TextOffset(const TFont& font, const std::string& text, size_t index) {
    // An index past the end counts as the end: Height 13 and index 9 in a 3-byte text give 3 * 6 =
    // 18.
    return double(std::min(index, text.size()) * size_t(font.Height / 2));
}
char RegionalDecimalSeparator() { return Separator; }
void InitializeApplication() {}
bool LoopBlocks() { return !Hosted; }
void RunMessageLoop() {
    Running = true;
    // Running stays true here, which lets the host run the events later through RunPosted.
    if (Hosted) return;
    while (Running && !Posted.empty()) null::RunPosted();
}
void QuitMessageLoop() { Running = false; }
void ShowMessageBox(const std::string&, const std::string&) {}
std::optional<TResourceData> FindEmbeddedResource(std::string_view, std::string_view) { return std::nullopt; }
bool PlayResourceSound(std::string_view, unsigned) { return false; }
void StopSound() { ++StopSounds; }

namespace null {
std::vector<TRect> TakeInvalidated(const TControl& control) {
    // The unchecked cast relies on CreateControl above having made the native control.
    auto* n = static_cast<TNullControl*>(control.NativeControl());
    if (!n) return {};
    return std::exchange(n->Invalidated, {});
}
std::vector<TPaint> TakePainted(const TControl& control) {
    auto* n = static_cast<TNullControl*>(control.NativeControl());
    if (!n) return {};
    return std::exchange(n->Painted, {});
}
unsigned TakeChanged(const TControl& control) {
    auto* n = static_cast<TNullControl*>(control.NativeControl());
    return n ? std::exchange(n->ChangedSince, 0u) : 0u;
}
void SetClock(std::int64_t ns) { Clock = ns; }
unsigned WakeInterval(const TTimer& timer) {
    auto it = Intervals.find(&timer);
    return it == Intervals.end() ? 0 : it->second;
}
void SetDecimalSeparator(char separator) { Separator = separator; }
int StopSoundCalls() { return StopSounds; }
void SetHostOwnsLoop(bool hosted) { Hosted = hosted; }
void Post(std::function<void()> event) { Posted.push_back(std::move(event)); }
int RunPosted() {
    int ran = 0;
    // Running is tested before each event, so one that quits leaves the rest queued, while events
    // posted meanwhile still run in this call.
    while (Running && !Posted.empty()) {
        auto event = std::move(Posted.front());
        // Removed before the call, since the event may itself post, run or clear the queue.
        Posted.pop_front();
        event();
        ++ran;
    }
    return ran;
}
bool LoopRunning() { return Running; }
// Clock, separator, timer intervals and the sound count keep their values.
void ResetLoop() {
    Hosted = false;
    Running = false;
    Posted.clear();
}
}  // namespace null

}  // namespace native
