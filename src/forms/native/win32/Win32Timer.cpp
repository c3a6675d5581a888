// Wake-ups for the framework's timers from the message loop (WM_TIMER of a
// message-only window); TTimer keeps the schedule.
#include "forms/Timer.h"
#include "forms/native/Inbound.h"
#include "forms/native/win32/Win32Backend.h"

#include <map>

namespace native {
namespace {

LRESULT CALLBACK TimerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_TIMER) return DefWindowProcW(h, msg, wp, lp);
    if (auto* timer = reinterpret_cast<TTimer*>(wp)) inbound::TimerWoke(*timer);
    return 0;
}

HWND TimerWindow() {
    static HWND hwnd = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = TimerProc;
        wc.hInstance = ModuleInstance();
        static const std::wstring name = WindowClassName(L"Timers");
        wc.lpszClassName = name.c_str();
        RegisterClassExW(&wc);
        return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ModuleInstance(), nullptr);
    }();
    return hwnd;
}

// The timer's own address is its id: unique while it lives, and the
// native side is gone before the timer is.
class TWinTimer final : public TNativeTimer {
public:
    explicit TWinTimer(TTimer& timer) : FTimer(timer) {}
    ~TWinTimer() override { Stop(); }
    void Start(unsigned ms) override { SetTimer(TimerWindow(), UINT_PTR(&FTimer), ms, nullptr); }
    void Stop() override { KillTimer(TimerWindow(), UINT_PTR(&FTimer)); }

private:
    TTimer& FTimer;
};

}  // namespace

std::int64_t MonotonicNanoseconds() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Whole seconds and the rest apart, so the product cannot overflow.
    return std::int64_t(now.QuadPart / frequency) * 1000000000 + std::int64_t(now.QuadPart % frequency) * 1000000000 / frequency;
}

std::unique_ptr<TNativeTimer> CreateTimer(TTimer& timer) { return std::make_unique<TWinTimer>(timer); }

}  // namespace native
