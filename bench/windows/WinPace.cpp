// The Windows program in its own message loop: lower slider at 10, Start,
// one full run (3,000 timer events, 30 simulated seconds). Prints the pace
// (simulated seconds per wall second), timer events per second and the
// process's CPU over the run, as bench_pace does on Linux.
#include "GdiCount.h"
#include "app/Program.h"
#include "app/main.h"
#include "app/pozadi.h"
#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/Timer.h"
#include "forms/TrackBar.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
// VT_GDI_COUNT=1: per timer event, the calls to the system and the pixels
// copied (GdiCount.h); the CPU figures of such a run are not the program's.
const bool Counting = std::getenv("VT_GDI_COUNT") != nullptr;

double CpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](FILETIME f) { return (ULONGLONG(f.dwHighDateTime) << 32 | f.dwLowDateTime) * 1e-7; };
    return ticks(kernel) + ticks(user);
}

class TProbe : public TObject {
public:
    void Attach() {
        FHandler = Form1->Timer1->OnTimer;
        Form1->Timer1->OnTimer = TNotifyEvent(this, &TProbe::OnTimer);
        FSteps = new TTimer(Form1);
        FSteps->SetInterval(500);
        FSteps->OnTimer = TNotifyEvent(this, &TProbe::Step);
    }

private:
    // As a user would: the lower rod's cross-section once the window is up,
    // then Start.
    void Step(TObject*) {
        if (++FStep == 1) {
            Form1->trcS2->Scrolled(10);
        } else if (FStep == 2) {
            FSteps->SetEnabled(false);
            FCpu0 = CpuSeconds();
            FStart = Clock::now();
            if (Counting) gdicount::Reset();
            Form1->Button1->Click();
        }
    }
    void OnTimer(TObject* sender) {
        FHandler(sender);
        ++FEvents;
        if (Form1->Timer1->Enabled()) return;
        const double wall = std::chrono::duration<double>(Clock::now() - FStart).count();
        const double cpu = CpuSeconds() - FCpu0;
        // 3,000 events of 10 ms: 30 simulated seconds.
        std::printf("pace %.4f\nevents_per_s %.2f\ncpu_percent %.2f\nevents %ld\nwall_s %.3f\n",
                    FEvents * 0.01 / wall, FEvents / wall, 100 * cpu / wall, FEvents, wall);
        if (Counting) gdicount::Print(stdout, FEvents);
        std::fflush(stdout);
        ExitProcess(0);
    }
    TNotifyEvent FHandler;
    TTimer* FSteps = nullptr;
    int FStep = 0;
    long FEvents = 0;
    double FCpu0 = 0;
    Clock::time_point FStart;
};

}  // namespace

int main() {
    if (Counting) gdicount::Install();
    TProbe probe;
    NameProgram();
    Application->Initialize();
    Application->CreateForm(Form2);
    Application->CreateForm(Form1);
    probe.Attach();
    Application->Run();
    return 1;
}
