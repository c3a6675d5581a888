#pragma once
// Shared pieces of the offscreen tests of the program's own units.
#include "app/main.h"
#include "forms/Text.h"
#include "forms/native/qt/QtSound.h"
#include "model/Model.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace apptest {

// The child's status; 42 when the action returned instead of ending the process.
inline int StatusOfChildRunning(const std::function<void()>& action) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        action();
        _exit(42);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline const std::string Continue = "Pokra\xE8ovat";  // Windows-1250
inline const std::string Degrees = " \xB0" "C";

// A main window built as the application builds one (layout, then
// OnCreate), in the state the program starts in.
inline std::unique_ptr<TForm1> NewMainWindow() {
    ElapsedTicks = 0;
    TickStep = 1.0f;
    return std::unique_ptr<TForm1>(NewForm<TForm1>(nullptr));
}

// A left click as the native side delivers it, at (x, y) of the control.
inline void ClickAt(TControl* control, int x, int y) {
    TMessage down{LM_LBUTTONDOWN, 0, MakeMousePos(x, y), 0};
    control->Dispatch(down);
    TMessage up{LM_LBUTTONUP, 0, MakeMousePos(x, y), 0};
    control->Dispatch(up);
}
inline void Click(TControl* control) { ClickAt(control, control->Width() / 2, control->Height() / 2); }

inline void Send(TControl* control, unsigned msg) {
    TMessage m{msg, 0, 0, 0};
    control->Dispatch(m);
}

enum class TRunState { Idle, Running, Paused };

inline std::ostream& operator<<(std::ostream& os, TRunState s) {
    return os << (s == TRunState::Idle ? "Idle" : s == TRunState::Running ? "Running" : "Paused");
}

// Which row of the run-state table the window is in; empty when none fits.
inline std::optional<TRunState> RunStateOf(const TForm1& f) {
    const bool timer = f.Timer1->Enabled();
    const bool pause = f.Button2->Enabled();
    const bool sliders1 = f.trcS1->Enabled(), sliders2 = f.trcS2->Enabled();
    if (sliders1 != sliders2) return std::nullopt;
    if (!timer && !pause && sliders1) return TRunState::Idle;
    if (timer && pause && !sliders1) return TRunState::Running;
    if (!timer && pause && !sliders1 && f.Button2->Caption() == Continue) return TRunState::Paused;
    return std::nullopt;
}

// What one rod shows: its reading, its red bar and its body.
struct TRodScreen {
    std::string temperature;
    std::string time;
    int barWidth = 0;
    int barHeight = 0;
    int bodyHeight = 0;
    bool operator==(const TRodScreen&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TRodScreen& r) {
    return os << "{\"" << r.temperature << "\", \"" << r.time << "\", bar " << r.barWidth << "x" << r.barHeight
              << ", body height " << r.bodyHeight << "}";
}

inline TRodScreen UpperRod(const TForm1& f) {
    return {f.lblHT->Caption(), f.lblt1->Caption(), f.Teplo1->Width(), f.Teplo1->Height(), f.Shape1->Height()};
}
inline TRodScreen LowerRod(const TForm1& f) {
    return {f.lblDT->Caption(), f.lblt2->Caption(), f.Teplo2->Width(), f.Teplo2->Height(), f.Shape2->Height()};
}

// The model's reading of a rod at `ticks`, independent of the window's
// own time (ElapsedTicks is put back afterwards).
inline RodReading ReadRodAt(int p, float ticks) {
    const float saved = ElapsedTicks;
    ElapsedTicks = ticks;
    RodReading r = ReadRod(p, RegionalDecimalSeparator());
    ElapsedTicks = saved;
    return r;
}

// What the rod with cross-section `p` must show after a timer event at `ticks`.
inline TRodScreen ModelRod(int p, float ticks, int bodyWidth = 593) {
    const RodReading r = ReadRodAt(p, ticks);
    const int h = RodThickness(p);
    return {r.temperatureText, r.timeText, r.saturated ? bodyWidth : *r.heatedLength, h, h};
}

// The program's time after one more timer event, replayed on our side.
inline float NextTicks(float ticks, float step) {
    return static_cast<float>(ticks + static_cast<long double>(1.0f) * step);
}

// Records what would be heard instead of sending it to the audio device.
struct TSoundEvent {
    bool play = false;
    std::shared_ptr<const TWavePcm> pcm;
};

class TCaptureOutput : public TSoundOutput {
public:
    explicit TCaptureOutput(std::shared_ptr<std::vector<TSoundEvent>> log) : FLog(std::move(log)) {}
    bool Play(std::shared_ptr<const TWavePcm> pcm) override {
        FLog->push_back({true, std::move(pcm)});
        return true;
    }
    void Stop() override { FLog->push_back({false, nullptr}); }

private:
    std::shared_ptr<std::vector<TSoundEvent>> FLog;
};

// Installs a capture output for its lifetime.
struct TSoundCapture {
    std::shared_ptr<std::vector<TSoundEvent>> events = std::make_shared<std::vector<TSoundEvent>>();
    TSoundCapture() { SetSoundOutput(std::make_unique<TCaptureOutput>(events)); }
    ~TSoundCapture() { SetSoundOutput(nullptr); }
    TSoundCapture(const TSoundCapture&) = delete;
    TSoundCapture& operator=(const TSoundCapture&) = delete;
};

}  // namespace apptest
