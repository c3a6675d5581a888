#pragma once
// A window paints at most once a frame of its screen. Qt paints a widget's
// marks on the next turn of the loop however often they come, and X
// without a compositor gives no frame signal (there QWindow::requestUpdate
// is a 5 ms timer): a 10 ms timer would paint a hundred times a second for
// a display that shows sixty. What a timer event changes is painted at once
// when the window's last such paint is a frame old, otherwise at the start
// of its next frame together with everything changed until then.
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace native {

class TFrameClock {
public:
    explicit TFrameClock(QWidget& window);
    ~TFrameClock();
    TFrameClock(const TFrameClock&) = delete;
    TFrameClock& operator=(const TFrameClock&) = delete;

    // `region` of `widget` (the window or a widget in it) changed during a
    // timer event; `more`: another widget of the window follows.
    void Paint(QWidget& widget, const QRegion& region, bool more);
    // The window is about to paint for a reason of its own (a native
    // control's look, the pointer): what waits goes along.
    void Syncing();
    bool Waiting() const { return !FWaiting.empty(); }

    // Every window's frame; below zero, its screen's refresh period.
    static void SetPeriod(std::chrono::nanoseconds period);

private:
    std::int64_t Period() const;
    void Arm();
    void PaintFrame();
    void Painted();

    QWidget& FWindow;
    std::vector<std::pair<QPointer<QWidget>, QRegion>> FWaiting;
    std::int64_t FLastPaint;
    QTimer FNextFrame;
};

}  // namespace native
