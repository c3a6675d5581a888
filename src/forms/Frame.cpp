/*
 * Collects dirty rectangles per control while any frame is open and paints them when the nesting
 * depth returns to zero. Depth and Pending are shared by all frames.
 */
#include "forms/Frame.h"

#include "forms/Control.h"

#include <algorithm>

namespace {

struct TPending {
    TWinControl* Control;
    // Expires with the control, so Control is dereferenced only after checking it.
    std::weak_ptr<void> Alive;
    const TControl* Window;  // the top-level control it lies in
    std::vector<TRect> Areas;
};
int Depth = 0;
std::vector<TPending> Pending;

const TControl* WindowOf(const TControl& control) {
    const TControl* c = &control;
    while (c->Parent()) c = c->Parent();
    return c;
}

bool Showing(const TControl& control) {
    for (const TControl* c = &control; c; c = c->Parent())
        if (!c->Visible()) return false;
    return true;
}

}  // namespace

TFrame::TFrame() { ++Depth; }

TFrame::~TFrame() {
    if (--Depth == 0) PaintPending();
}

bool TFrame::Active() { return Depth > 0; }

void TFrame::Invalidate(TWinControl& control, const TRect& r) {
    const TRect area = r.Intersect(TRect::Bounds(0, 0, control.Width(), control.Height()));
    if (area.Empty()) return;
    // A new control may reuse a freed one's address; the expiry check keeps its areas out of the
    // dead entry.
    for (TPending& p : Pending)
        if (p.Control == &control && !p.Alive.expired()) {
            p.Areas.push_back(area);
            return;
        }
    Pending.push_back({&control, control.LifeToken(), WindowOf(control), {area}});
}

void TFrame::PaintPending() {
    std::vector<TPending> pending;
    // Swapped out first, so areas invalidated during painting start a new list.
    pending.swap(Pending);
    std::erase_if(pending, [](const TPending& p) {
        return p.Alive.expired() || !p.Control->NativeControl() || !Showing(*p.Control);
    });
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        // True while a later entry shares the window: for windows A, A, B the values are true,
        // false, false.
        const bool more = std::any_of(it + 1, pending.end(), [&](const TPending& p) { return p.Window == it->Window; });
        it->Control->NativeControl()->PaintNow(it->Areas, more);
    }
}

TFrame::TSuspended::TSuspended() : FDepth(Depth) {
    // With depth zero, Active is false and inner frames paint on their own; the destructor
    // restores the saved depth.
    Depth = 0;
    PaintPending();
}

TFrame::TSuspended::~TSuspended() { Depth = FDepth; }
