#pragma once
// The seam between the framework and a windowing backend, inbound half:
// everything a backend reports goes through these calls, and only these.
// Each runs the framework's side through TApplication::Deliver (an
// exception from a handler is shown, EAbort silently, at start-up thrown on
// to Run's caller), so a backend wraps nothing itself.
//
// Where a report's target may be freed by its handler (the program ends,
// a form closes), the call returns whether the target is still alive:
// after false, the backend touches neither the control nor its native
// side again (that may be gone too).
//
// Positions are in the control's client pixels at 96 dpi (layout pixels),
// whatever the desktop's scale.
#include "forms/TrackBar.h"

#include <cstdint>

class TControl;
class TForm;
class TTimer;
class TWinControl;

namespace inbound {

// The system's own control was clicked (a button, from the pointer or the
// keyboard). Raises OnClick.
bool Clicked(TControl& control);

// The user moved a slider's thumb to `position` (keys, pointer, wheel;
// possibly where it already was, e.g. a drag released). Clamped, then
// OnChange.
bool Scrolled(TTrackBar& bar, int position);
// A scroll key on a focused slider, for backends whose slider does not
// move itself: Left/Up LineUp, Right/Down LineDown, PageUp, PageDown,
// Home, End.
bool ScrollKey(TTrackBar& bar, TTrackBar::TScrollKey key);

// The form's window became the active one (a shown window becomes active,
// as on the classic desktop: report that too).
bool Activated(TForm& form);
// The system asks to close the window (Alt+F4, the close glyph): the form
// asks OnCloseQuery; closing the main form ends the program.
bool CloseRequested(TForm& form);

// The pointer over a windowed control's window: the framework finds the
// graphic control under it (CM_MOUSEENTER, CM_MOUSELEAVE, the cursor:
// chCursor). Moved, Entered and Left return whether `control` is alive.
bool PointerMoved(TWinControl& control, int x, int y);
bool PointerEntered(TWinControl& control);
bool PointerLeft(TWinControl& control);
// The left button. Taken: a graphic control took the press (it holds the
// pointer until the release) or the release; then the backend does nothing
// more with it. Otherwise the backend's own control handles it.
struct TPointerResult {
    bool Taken = false;
    bool Alive = true;  // `control` still exists
};
TPointerResult PointerPressed(TWinControl& control, int x, int y);
TPointerResult PointerReleased(TWinControl& control, int x, int y);

// The keyboard on a drawn control that is a tab stop (its stand-in has
// the focus): the focus came or went (the framework draws the focus mark),
// and Space or Enter (LK_SPACE, LK_RETURN) went down or up; Enter presses
// at once, Space on release, as a push button does.
bool FocusChanged(TControl& control, bool focused);
bool KeyDown(TControl& control, unsigned key);
bool KeyUp(TControl& control, unsigned key);

// A native timer woke up (about one interval after the last wake-up):
// delivers the events the timer owes, then paints what their handlers
// changed, at once, through TNativeControl::PaintNow. False when the timer
// was freed by its handler.
bool TimerWoke(TTimer& timer);

// The desktop's scale changed (another monitor's DPI, the browser's zoom):
// every native control is told its bounds and font again (chBounds |
// chFont) and every window is repainted whole. The backend has taken the
// new scale before it calls this.
void ScaleChanged();

}  // namespace inbound
