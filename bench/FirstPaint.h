#pragma once
// Shared by the start-up harnesses: notes the first paint of the 800 × 450
// window, lets the program settle, then prints when that paint came (on
// CLOCK_MONOTONIC, which the launcher shares) and the peak resident memory,
// and ends the process.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <deque>
#include <string>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bench {

inline long long MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Points on the way to the first paint, printed with it as MARK lines.
inline std::vector<std::pair<const char*, long long>>& Marks() {
    static std::vector<std::pair<const char*, long long>> marks;
    return marks;
}
inline void Mark(const char* name) { Marks().emplace_back(name, MonotonicNs()); }

// "VmHWM:   12345 kB" from /proc/self/status.
inline long PeakResidentKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (!std::strncmp(line, "VmHWM:", 6)) kb = std::atol(line + 6);
    std::fclose(f);
    return kb;
}

class FirstPaintProbe : public QObject {
public:
    // settleMs: how long the program runs on after its first paint before
    // the memory peak is read (the rest of the first frame, the background).
    explicit FirstPaintProbe(int settleMs) : FSettleMs(settleMs) {
        QTimer::singleShot(30000, [] {
            std::fprintf(stderr, "no paint of an 800x450 window within 30 s\n");
            std::fflush(stderr);
            _exit(3);
        });
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (FTrace && FPaintNs == 0 && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) Trace(o, e);
        if (FPaintNs == 0 && e->type() == QEvent::Paint && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && w->size() == QSize(800, 450)) {
                FPaintNs = MonotonicNs();
                QTimer::singleShot(FSettleMs, [this] { Report(); });
            }
        }
        return false;
    }

private:
    // BENCH_TRACE=1: the first show, paint and activation of each window,
    // as marks, to see where the time before the first paint goes.
    void Trace(QObject* o, QEvent* e) {
        const char* what = nullptr;
        switch (e->type()) {
        case QEvent::Show: what = "show"; break;
        case QEvent::Paint: what = "paint"; break;
        case QEvent::WindowActivate: what = "activate"; break;
        case QEvent::Polish: what = "polish"; break;
        case QEvent::WinIdChange: what = "winid"; break;
        case QEvent::PlatformSurface: what = "surface"; break;
        case QEvent::UpdateRequest: what = "update_request"; break;
        default: return;
        }
        const bool main = static_cast<QWidget*>(o)->size() == QSize(800, 450);
        std::string name = std::string(main ? "main_" : "other_") + what;
        for (const auto& seen : FTraced) if (seen == name) return;
        FTraced.push_back(name);
        Marks().emplace_back(FTraced.back().c_str(), MonotonicNs());
    }
    void Report() {
        for (auto& [name, ns] : Marks()) std::printf("MARK %s %lld\n", name, ns);
        std::printf("FIRSTPAINT %lld\nHWM_KB %ld\n", FPaintNs, PeakResidentKb());
        std::fflush(stdout);
        _exit(0);
    }
    int FSettleMs;
    long long FPaintNs = 0;
    bool FTrace = std::getenv("BENCH_TRACE") != nullptr;
    std::deque<std::string> FTraced;  // stable addresses for the marks' names
};

inline int SettleMs() {
    const char* s = std::getenv("BENCH_SETTLE_MS");
    return s ? std::atoi(s) : 500;
}

}  // namespace bench
