// The floor for the Windows program: a bare 800 x 450 window whose 10 ms
// timer redraws one text, for as many events as the program's run has.
// Prints the same figures as WinPace.
#include "GdiCount.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
using Clock = std::chrono::steady_clock;
const bool Counting = std::getenv("VT_GDI_COUNT") != nullptr;  // as in WinPace
long Events = 0;
Clock::time_point Start;

double CpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](FILETIME f) { return (ULONGLONG(f.dwHighDateTime) << 32 | f.dwLowDateTime) * 1e-7; };
    return ticks(kernel) + ticks(user);
}
double Cpu0 = 0;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER: {
        if (Events == 0) {
            Start = Clock::now();
            Cpu0 = CpuSeconds();
            if (Counting) gdicount::Reset();
        }
        if (++Events > 3000) {
            const double wall = std::chrono::duration<double>(Clock::now() - Start).count();
            std::printf("pace %.4f\nevents_per_s %.2f\ncpu_percent %.2f\nevents %ld\nwall_s %.3f\n",
                        3000 * 0.01 / wall, 3000 / wall, 100 * (CpuSeconds() - Cpu0) / wall, 3000L, wall);
            if (Counting) gdicount::Print(stdout, 3000);
            std::fflush(stdout);
            ExitProcess(0);
        }
        RECT r{680, 200, 780, 240};
        InvalidateRect(hwnd, &r, TRUE);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        const std::wstring text = std::to_wstring(Events / 100) + L"," + std::to_wstring(Events % 100) + L" s";
        TextOutW(dc, 680, 200, text.c_str(), int(text.size()));
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}
}  // namespace

int main() {
    if (Counting) gdicount::Install();
    timeBeginPeriod(1);  // as the program does
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = CreateSolidBrush(RGB(247, 247, 239));
    wc.lpszClassName = L"Bare";
    RegisterClassW(&wc);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - 800) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - 450) / 2;
    HWND hwnd = CreateWindowExW(0, L"Bare", L"Bare", WS_POPUP | WS_VISIBLE, x, y, 800, 450, nullptr, nullptr, wc.hInstance, nullptr);
    // Start after half a second, as the program's run starts after the window is up.
    Sleep(500);
    SetTimer(hwnd, 1, 10, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 1;
}
