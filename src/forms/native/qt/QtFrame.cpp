// Frame batching: what the timer's handlers change is painted at once when
// they are done, in one frame. QWidget::update() would post a request and
// the frame would take a second turn of the event loop (a wake-up, a poll
// and an eventfd read and write), a hundred times a second.
#include "forms/native/qt/QtBackend.h"

#include <QPointer>
#include <QRegion>

#include <algorithm>
#include <vector>

namespace native {
namespace {

struct TPendingPaint {
    QPointer<QWidget> Widget;
    QRegion Region;  // in the widget's coordinates
};
int FrameDepth = 0;
std::vector<TPendingPaint> PendingPaints;

void PaintPending() {
    std::vector<TPendingPaint> pending;
    pending.swap(PendingPaints);
    std::erase_if(pending, [](const TPendingPaint& p) { return !p.Widget || !p.Widget->isVisible(); });
    // The repaint of each window's last control paints what was marked
    // before it at once. Only the first mark posts a request (Qt drops the
    // later ones), so a frame that changes one control posts none.
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        QWidget* w = it->Widget;
        const bool last = std::none_of(it + 1, pending.end(), [&](const TPendingPaint& p) { return p.Widget->window() == w->window(); });
        if (last) w->repaint(it->Region);
        else w->update(it->Region);
    }
}

}  // namespace

void Invalidate(QWidget* w, const QRect& r) {
    if (!w || r.isEmpty()) return;
    if (FrameDepth == 0) {
        w->update(r);
        return;
    }
    const QRegion add(r & w->rect());
    if (add.isEmpty()) return;
    for (TPendingPaint& p : PendingPaints)
        if (p.Widget == w) {
            p.Region += add;
            return;
        }
    PendingPaints.push_back({w, add});
}

TFrame::TFrame() { ++FrameDepth; }
TFrame::~TFrame() {
    if (--FrameDepth == 0) PaintPending();
}

TFrameSuspended::TFrameSuspended() : FDepth(FrameDepth) {
    FrameDepth = 0;
    PaintPending();
}
TFrameSuspended::~TFrameSuspended() { FrameDepth = FDepth; }

}  // namespace native
