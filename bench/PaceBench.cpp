// The program in its own event loop, through one full run at normal speed:
// how closely the simulated clock keeps up with the wall clock, what the run
// costs in CPU, and which widgets and controls repaint while it goes on.
//
// Starts as app.cpp does, sets the sliders as a user would, presses Start
// and watches the run through a wrapper around Timer1's handler. Prints
// "RESULT key=value" lines for bench/run-benchmarks, then the paint counts.
#include "app/Program.h"
#include "app/main.h"
#include "app/pozadi.h"
#include "forms/Application.h"
#include "forms/Exit.h"
#include "forms/Resources.h"
#include "forms/Text.h"
#include "model/Model.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <QWidget>

#include <sys/resource.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

// Which part of the run a paint falls in.
enum Phase { Before, Running, Quiet, PhaseCount };

// Paint events per widget; and per graphic control, those of the widget
// it lies on (the form or a group box) that reach into its rectangle. A
// window's paint (one sync of its backing store, whatever widgets it
// paints) is counted once: the first paint event after its update request.
class PaintCounter : public QObject {
public:
    Phase phase = Before;
    std::map<QWidget*, std::array<long, PhaseCount>> counts;
    std::map<QWidget*, std::vector<const TControl*>> drawnBy;
    std::map<const TControl*, std::array<long, PhaseCount>> drawn;
    std::array<long, PhaseCount> windowPaints{};

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::UpdateRequest) FNewPass = true;
        if (e->type() != QEvent::Paint || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (std::exchange(FNewPass, false)) ++windowPaints[phase];
        ++counts[w][phase];
        auto it = drawnBy.find(w);
        if (it == drawnBy.end()) return false;
        const QRegion& region = static_cast<QPaintEvent*>(e)->region();
        for (const TControl* c : it->second)
            if (c->Visible() && region.intersects(QRect(c->Left(), c->Top(), c->Width(), c->Height())))
                ++drawn[c][phase];
        return false;
    }

private:
    bool FNewPass = true;
};

struct Options {
    int upper = 100;      // trcS1
    int lower = 10;       // trcS2
    int quietAfter = 20;  // events after the upper rod saturates before it must stay still
    int floor = 0;        // no program: 1 a bare 10 ms timer (the event loop's own cost), 2 a plain Qt window that redraws one reading per event,
                          // 3 the same window whose reading the X server redraws by itself (no painting in the program)
    bool hidden = false;  // trial: hide the window during the run, to part painting from the rest
};

class PaceProbe {
public:
    PaceProbe(const Options& o, PaintCounter& paints) : FOptions(o), FPaints(paints) {}

    void Attach() {
        FHandler = Form1->Timer1->OnTimer;
        Form1->Timer1->OnTimer = TNotifyEvent(this, &PaceProbe::OnTimer);
    }

    void Start() {
        MapWidgets();
        if (FOptions.hidden && FWindow) FWindow->hide();
        FPaints.phase = Running;
        FTimes.reserve(4096);
        FThreadCpu.reserve(4096);
        FCpu0 = CpuSeconds();
        FStart = Clock::now();
        Form1->Button1->Click();
    }

    void OnTimer(TObject* sender) {
        FThreadCpu.push_back(ThreadCpuMicros());
        FHandler(sender);
        FTimes.push_back(Clock::now());
        const long n = long(FTimes.size());
        if (FSaturatedAt < 0 && ReadRod(FOptions.upper, RegionalDecimalSeparator()).saturated) FSaturatedAt = n;
        if (FSaturatedAt >= 0 && n == FSaturatedAt + FOptions.quietAfter) FPaints.phase = Quiet;
        if (!Form1->Timer1->Enabled()) {
            FCpu1 = CpuSeconds();
            FEnd = FTimes.back();
            // Let the last event's repaint through before counting.
            QTimer::singleShot(200, [this] { Report(); });
        }
    }

private:
    // Names the program's widgets by their place: the framework does not
    // expose which QWidget belongs to which control, but every windowed
    // control sits where its bounds say. Graphic controls are drawn by the
    // widget of the control they lie on.
    void MapWidgets() {
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->size() == QSize(Form1->Width(), Form1->Height())) window = w;
        FNames[window] = "Form1";
        auto rect = [](const TControl* c) { return QRect(c->Left(), c->Top(), c->Width(), c->Height()); };
        std::map<const TControl*, QWidget*> widgetOf{{Form1, window}};
        for (int i = 0; i < Form1->ComponentCount(); ++i) {
            auto* c = dynamic_cast<TControl*>(Form1->Components(i));
            if (!c || !c->IsWindowed()) continue;
            for (QWidget* w : QApplication::allWidgets()) {
                if (w->window() != window || w == window || !w->isVisible() || w->geometry() != rect(c)) continue;
                QWidget* parent = w->parentWidget();
                const bool sameParent = c->Parent() == Form1 ? parent == window
                                                             : parent && parent->geometry() == rect(c->Parent());
                if (!sameParent) continue;
                std::string& name = FNames[w];
                name += (name.empty() ? "" : "/") + c->Name();
                if (!widgetOf.count(c)) widgetOf[c] = w;
            }
        }
        for (int i = 0; i < Form1->ComponentCount(); ++i) {
            auto* c = dynamic_cast<TControl*>(Form1->Components(i));
            if (!c || c->IsWindowed() || !c->Parent()) continue;
            auto host = widgetOf.find(c->Parent());
            if (host != widgetOf.end()) FPaints.drawnBy[host->second].push_back(c);
        }
        FWindow = window;
    }

    std::string NameOf(QWidget* w) const {
        auto it = FNames.find(w);
        if (it != FNames.end()) return it->second;
        if (w->window() != FWindow) return std::string("other window: ") + w->metaObject()->className();
        const QRect g = w->geometry();
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s@%d,%d %dx%d", w->metaObject()->className(), g.x(), g.y(), g.width(),
                      g.height());
        return buf;
    }

    void Report() {
        const long events = long(FTimes.size());
        const double wall = Seconds(FEnd - FStart);
        const double simulated = double(ElapsedTicks) / 100.0;

        std::vector<double> gaps;
        Clock::time_point prev = FStart;
        for (auto t : FTimes) {
            gaps.push_back(Seconds(t - prev) * 1e3);
            prev = t;
        }
        std::sort(gaps.begin(), gaps.end());
        auto pct = [&](double p) { return gaps.empty() ? 0.0 : gaps[size_t(p * double(gaps.size() - 1))]; };
        const long late = long(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 15.0; }));

        std::printf("RESULT events=%ld\n", events);
        std::printf("RESULT wall_s=%.4f\n", wall);
        std::printf("RESULT simulated_s=%.4f\n", simulated);
        std::printf("RESULT events_per_s=%.2f\n", double(events) / wall);
        std::printf("RESULT sim_per_wall=%.4f\n", simulated / wall);
        std::printf("RESULT cpu_s=%.4f\n", FCpu1 - FCpu0);
        std::printf("RESULT cpu_pct=%.3f\n", 100.0 * (FCpu1 - FCpu0) / wall);
        std::printf("RESULT gap_ms_p50=%.3f\n", pct(0.5));
        // The main thread's CPU from one timer event to the next: the
        // handler, the frame it paints and the wake-up in between.
        std::vector<double> cycle;
        for (size_t i = 1; i < FThreadCpu.size(); ++i) cycle.push_back(FThreadCpu[i] - FThreadCpu[i - 1]);
        std::sort(cycle.begin(), cycle.end());
        auto q = [&](double p) { return cycle.empty() ? 0.0 : cycle[size_t(p * double(cycle.size() - 1))]; };
        std::printf("RESULT main_cpu_us_per_event_p25=%.1f\n", q(0.25));
        std::printf("RESULT main_cpu_us_per_event_p50=%.1f\n", q(0.5));
        std::printf("RESULT gap_ms_p99=%.3f\n", pct(0.99));
        std::printf("RESULT gap_ms_max=%.3f\n", gaps.empty() ? 0.0 : gaps.back());
        std::printf("RESULT gaps_over_15ms=%ld\n", late);
        std::printf("RESULT upper_saturated_at_event=%ld\n", FSaturatedAt);

        // Paint events per widget, by name, then the graphic controls they
        // reached; the upper rod's controls must stay unpainted once it no
        // longer changes.
        std::map<std::string, std::array<long, PhaseCount>> byName;
        for (auto& [w, c] : FPaints.counts)
            for (int p = 0; p < PhaseCount; ++p) byName[NameOf(w)][p] += c[p];
        long running = 0, quietUpper = 0;
        std::printf("PAINTS %-28s %8s %8s %8s\n", "widget", "before", "running", "quiet");
        for (auto& [name, c] : byName) {
            std::printf("PAINTS %-28s %8ld %8ld %8ld\n", name.c_str(), c[Before], c[Running], c[Quiet]);
            running += c[Running] + c[Quiet];
        }
        std::map<std::string, std::array<long, PhaseCount>> controls;
        for (auto& [control, c] : FPaints.drawn) controls[control->Name()] = c;
        const char* upperParts[] = {"lblHT", "lblt1", "Teplo1", "Shape1"};
        std::printf("PAINTS %-28s %8s %8s %8s\n", "graphic control", "before", "running", "quiet");
        for (auto& [name, c] : controls) {
            std::printf("PAINTS %-28s %8ld %8ld %8ld\n", name.c_str(), c[Before], c[Running], c[Quiet]);
            for (const char* part : upperParts)
                if (name == part) quietUpper += c[Quiet];
        }
        std::printf("RESULT paints_during_run=%ld\n", running);
        std::printf("RESULT paints_per_event=%.3f\n", events ? double(running) / double(events) : 0.0);
        std::printf("RESULT upper_rod_quiet_paints=%ld\n", quietUpper);
        // Whole-window paints: at most one a frame of the screen.
        const long windowPaints = FPaints.windowPaints[Running] + FPaints.windowPaints[Quiet];
        std::printf("RESULT window_paints_per_event=%.3f\n", events ? double(windowPaints) / double(events) : 0.0);
        std::printf("RESULT window_paints_per_s=%.2f\n", double(windowPaints) / wall);
        std::printf("RESULT paints_per_s=%.2f\n", double(running) / wall);
        const QScreen* screen = FWindow ? FWindow->screen() : nullptr;
        std::printf("RESULT screen_refresh_hz=%.2f\n", screen ? screen->refreshRate() : 0.0);
        ExitProgram(0);
    }

    Options FOptions;
    PaintCounter& FPaints;
    TNotifyEvent FHandler;
    std::vector<Clock::time_point> FTimes;
    std::vector<double> FThreadCpu;
    Clock::time_point FStart, FEnd;
    double FCpu0 = 0, FCpu1 = 0;
    long FSaturatedAt = -1;
    std::map<QWidget*, std::string> FNames;
    QWidget* FWindow = nullptr;
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--upper")) o.upper = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--lower")) o.lower = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--quiet-after")) o.quietAfter = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--floor")) o.floor = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--hidden")) o.hidden = std::atoi(argv[i + 1]) != 0;
        else {
            std::fprintf(stderr, "usage: %s [--upper 10..100] [--lower 10..100] [--quiet-after EVENTS] [--floor 0|1|2|3] [--hidden 0|1]\n", argv[0]);
            std::exit(2);
        }
    }
    return o;
}

// A reading redrawn the plain Qt way: a widget of its own, its whole
// rectangle filled and the text laid out by QPainter on every paint.
class PlainReading : public QWidget {
public:
    explicit PlainReading(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        QFont f(QStringLiteral("Arial Narrow"));
        f.setPixelSize(27);
        setFont(f);
    }
    QString text;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
};

// A reading the X server redraws by itself: a window of its own on the
// server, and ten versions of its pixels drawn once into a server pixmap.
// On every event the program only asks the server to copy one of them.
class ServerReading {
public:
    ServerReading(xcb_connection_t* conn, QWidget& parent, QRect at) : FConn(conn), FSize(at.size()) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
        FWindow = xcb_generate_id(conn);
        const uint32_t back = screen->white_pixel;
        xcb_create_window(conn, XCB_COPY_FROM_PARENT, FWindow, xcb_window_t(parent.winId()), int16_t(at.x()), int16_t(at.y()),
                          uint16_t(at.width()), uint16_t(at.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL, &back);
        FPixmap = xcb_generate_id(conn);
        xcb_create_pixmap(conn, screen->root_depth, FPixmap, FWindow, uint16_t(at.width() * 10), uint16_t(at.height()));
        FGc = xcb_generate_id(conn);
        const uint32_t values[] = {screen->white_pixel, 0};
        xcb_create_gc(conn, FGc, FPixmap, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
        const xcb_rectangle_t all{0, 0, uint16_t(at.width() * 10), uint16_t(at.height())};
        xcb_poly_fill_rectangle(conn, FPixmap, FGc, 1, &all);
        const uint32_t black = screen->black_pixel;
        xcb_change_gc(conn, FGc, XCB_GC_FOREGROUND, &black);
        for (int i = 0; i < 10; ++i) {  // a bar of a different length in each
            const xcb_rectangle_t bar{int16_t(i * at.width() + 2), 8, uint16_t(4 + 8 * i), 14};
            xcb_poly_fill_rectangle(conn, FPixmap, FGc, 1, &bar);
        }
        xcb_map_window(conn, FWindow);
        xcb_flush(conn);
    }
    ~ServerReading() {
        xcb_free_gc(FConn, FGc);
        xcb_free_pixmap(FConn, FPixmap);
        xcb_destroy_window(FConn, FWindow);
        xcb_flush(FConn);
    }
    ServerReading(const ServerReading&) = delete;
    ServerReading& operator=(const ServerReading&) = delete;
    void Show(int version) {
        xcb_copy_area(FConn, FPixmap, FWindow, FGc, int16_t(version % 10 * FSize.width()), 0, 0, 0, uint16_t(FSize.width()),
                      uint16_t(FSize.height()));
        xcb_flush(FConn);
    }

private:
    xcb_connection_t* FConn;
    QSize FSize;
    xcb_window_t FWindow = 0;
    xcb_pixmap_t FPixmap = 0;
    xcb_gcontext_t FGc = 0;
};

// The same 3,000 events of a precise 10 ms QTimer with no program. Floor 1:
// nothing to do and nothing on screen, what the event loop alone costs and
// how it keeps time. Floor 2: an 800 x 450 window whose one reading ("12,34
// s") is repainted on every event, the least a painting program does; set
// up as the program is (the same application settings and fonts). Floor 3:
// that window, but the X server changes the reading's pixels by itself on
// every event; what is left is the wake-up and one request to the server.
int RunFloor(int floor) {
    NameProgram();
    Application->Initialize();
    std::unique_ptr<QWidget> window;
    PlainReading* reading = nullptr;
    std::unique_ptr<ServerReading> serverReading;
    if (floor == 2 || floor == 3) {
        window = std::make_unique<QWidget>();
        window->setFixedSize(800, 450);
        const QRect at(679, 235, 90, 31);
        if (floor == 2) {
            reading = new PlainReading(window.get());
            reading->setGeometry(at);
        } else {
            auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
            if (!x11 || !x11->connection()) {
                std::fprintf(stderr, "bench_pace: --floor 3 needs the xcb platform\n");
                return 1;
            }
            serverReading = std::make_unique<ServerReading>(x11->connection(), *window, at);
        }
        window->show();
    }
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    std::vector<Clock::time_point> times;
    times.reserve(4096);
    double cpu0 = 0;
    Clock::time_point start;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        times.push_back(Clock::now());
        if (reading) {
            const auto n = times.size();
            reading->text = QString::asprintf("%zu,%02zu s", n / 100, n % 100);
            reading->repaint();
        }
        if (serverReading) serverReading->Show(int(times.size()));
        if (times.size() < 3000) return;
        const double wall = Seconds(times.back() - start);
        std::printf("RESULT events=%zu\nRESULT wall_s=%.4f\n", times.size(), wall);
        std::printf("RESULT events_per_s=%.2f\n", double(times.size()) / wall);
        std::printf("RESULT sim_per_wall=%.4f\n", double(times.size()) / 100.0 / wall);
        std::printf("RESULT cpu_pct=%.3f\n", 100.0 * (CpuSeconds() - cpu0) / wall);
        long late = 0;
        for (size_t i = 1; i < times.size(); ++i) late += Seconds(times[i] - times[i - 1]) > 0.015;
        std::printf("RESULT gaps_over_15ms=%ld\n", late);
        ExitProgram(0);
    });
    QTimer::singleShot(1000, [&] {
        cpu0 = CpuSeconds();
        start = Clock::now();
        timer.start(10);
    });
    QApplication::exec();
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    if (options.floor) return RunFloor(options.floor);
    if (!FindResourceData("RCDATA", "TFORM1")) {
        std::fprintf(stderr, "bench_pace: the program's layouts are not linked in\n");
        return 1;
    }
    PaintCounter paints;
    PaceProbe probe(options, paints);
    try {
        NameProgram();
        Application->Initialize();
        qApp->installEventFilter(&paints);
        Application->CreateForm(Form2);
        Application->CreateForm(Form1);
        probe.Attach();
        // As a user would: choose the cross-sections once the window is up,
        // then press Start.
        QTimer::singleShot(500, [&] {
            Form1->trcS1->Scrolled(options.upper);
            Form1->trcS2->Scrolled(options.lower);
        });
        QTimer::singleShot(1000, [&] { probe.Start(); });
        QTimer::singleShot(120000, [] {
            std::fprintf(stderr, "bench_pace: the run did not finish within 120 s\n");
            ExitProgram(1);
        });
        Application->Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_pace: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "bench_pace: the program ended before the run did\n");
    return 1;
}
