// The page's calls into the program (bridge.js's VT.program, by the names
// in WebBridgeNames.h), each through native/Inbound.h.
#include "WebBackend.h"
#include "WebBridgeNames.h"

#include "forms/Timer.h"
#include "forms/TrackBar.h"
#include "forms/native/Inbound.h"

#include <emscripten.h>

namespace {

// A number with no enumerator, which vt_scroll_key casts unchecked, leaves the switch as End does:
// 5 and 9 both give TKey::End.
TTrackBar::TScrollKey ScrollKeyOf(web::TSliderKey key) {
    using web::TSliderKey;
    using TKey = TTrackBar::TScrollKey;
    switch (key) {
    case TSliderKey::LineUp: return TKey::LineUp;
    case TSliderKey::LineDown: return TKey::LineDown;
    case TSliderKey::PageUp: return TKey::PageUp;
    case TSliderKey::PageDown: return TKey::PageDown;
    case TSliderKey::Home: return TKey::Home;
    case TSliderKey::End: break;
    }
    return TKey::End;
}

// Null for an unknown id and for a graphic control's alike, so callers test once.
TWinControl* WindowedControl(int id) {
    auto* c = native::TWebControl::Find(id);
    return c ? dynamic_cast<TWinControl*>(&c->Control()) : nullptr;
}

TTrackBar* Slider(int id) {
    auto* c = native::TWebControl::Find(id);
    return c ? dynamic_cast<TTrackBar*>(&c->Control()) : nullptr;
}

}  // namespace

extern "C" {

// one: a slice of the page's start; 1 while more is left to paint.
EMSCRIPTEN_KEEPALIVE int vt_paint_pending(int one) { return native::TWebControl::PaintAllPending(one != 0) ? 1 : 0; }

// ~TWebControl takes its id out of the map, so a click that arrives after its control is gone
// finds nothing and is dropped.
EMSCRIPTEN_KEEPALIVE void vt_clicked(int id) {
    if (auto* c = native::TWebControl::Find(id)) inbound::Clicked(c->Control());
}

EMSCRIPTEN_KEEPALIVE void vt_scrolled(int id, int position) {
    if (TTrackBar* bar = Slider(id)) inbound::Scrolled(*bar, position);
}

EMSCRIPTEN_KEEPALIVE void vt_scroll_key(int id, int key) {
    // When ScrollKey returns true, chState sends the slider's range and position back to the page.
    // The id is looked up again first, so no pointer from before the call is used if the control
    // went during it.
    if (TTrackBar* bar = Slider(id))
        if (inbound::ScrollKey(*bar, ScrollKeyOf(web::TSliderKey(key))))
            if (auto* again = native::TWebControl::Find(id)) again->Changed(native::chState);
}

// Returns whether a graphic control took a press or release.
EMSCRIPTEN_KEEPALIVE int vt_pointer(int id, int event, int x, int y) {
    TWinControl* win = WindowedControl(id);
    if (!win) return 0;
    using web::TPointerEvent;
    switch (TPointerEvent(event)) {
    case TPointerEvent::Entered:
        // The position goes in first, and the entering is told only if PointerMoved returns true.
        if (inbound::PointerMoved(*win, x, y)) inbound::PointerEntered(*win);
        return 0;
    case TPointerEvent::Moved: inbound::PointerMoved(*win, x, y); return 0;
    case TPointerEvent::Pressed: return inbound::PointerPressed(*win, x, y).Taken;
    case TPointerEvent::Released: return inbound::PointerReleased(*win, x, y).Taken;
    case TPointerEvent::Left: inbound::PointerLeft(*win); return 0;
    }
    // Reached only with an event number outside the enumeration, such as 7.
    return 0;
}

EMSCRIPTEN_KEEPALIVE void vt_timer(int id) {
    if (auto* t = native::TWebTimer::Find(id)) inbound::TimerWoke(t->Timer());
}

EMSCRIPTEN_KEEPALIVE void vt_scale_changed() { inbound::ScaleChanged(); }

// A drawn tab stop's proxy: focus and the keys it takes (TTabStopKey).
EMSCRIPTEN_KEEPALIVE int vt_tab_stop(int id, int event, int key) {
    // Not WindowedControl: a drawn tab stop may be a graphic control, for which that gives null.
    auto* c = native::TWebControl::Find(id);
    if (!c) return 0;
    using web::TTabStopEvent;
    switch (TTabStopEvent(event)) {
    case TTabStopEvent::FocusLost: return inbound::FocusChanged(c->Control(), false);
    case TTabStopEvent::FocusCame: return inbound::FocusChanged(c->Control(), true);
    // The key needs no mapping, unlike a slider's, because TTabStopKey's values are the
    // framework's own LK_ codes.
    case TTabStopEvent::KeyDown: return inbound::KeyDown(c->Control(), unsigned(key));
    case TTabStopEvent::KeyUp: return inbound::KeyUp(c->Control(), unsigned(key));
    }
    return 0;
}

}  // extern "C"
