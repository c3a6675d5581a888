/*
 * Turns native events into calls on the controls. Most run inside Application->Deliver, while keys
 * become messages sent through Perform. The returned flag matters because a handler may free the
 * very control it was called for, so a caller must check it before touching that control again.
 */
#include "forms/native/Inbound.h"

#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/Frame.h"
#include "forms/Timer.h"
#include "forms/native/Native.h"

namespace inbound {

bool Clicked(TControl& control) {
    return Application->Deliver(control, [&control] { control.Click(); });
}

bool Scrolled(TTrackBar& bar, int position) {
    return Application->Deliver(bar, [&bar, position] { bar.Scrolled(position); });
}

bool ScrollKey(TTrackBar& bar, TTrackBar::TScrollKey key) {
    return Application->Deliver(bar, [&bar, key] { bar.ScrollBy(key); });
}

bool FocusChanged(TControl& control, bool focused) {
    return Application->Deliver(control, [&control, focused] { control.FocusChanged(focused); });
}

bool KeyDown(TControl& control, unsigned key) {
    // The key code travels in the message's first parameter; the other two stay zero.
    TMessage m{LM_KEYDOWN, std::intptr_t(key), 0, 0};
    return control.Perform(m);
}

bool KeyUp(TControl& control, unsigned key) {
    TMessage m{LM_KEYUP, std::intptr_t(key), 0, 0};
    return control.Perform(m);
}

bool Activated(TForm& form) {
    return Application->Deliver(form, [&form] { form.Activated(); });
}

bool CloseRequested(TForm& form) {
    return Application->Deliver(form, [&form] { form.Close(); });
}

bool PointerMoved(TWinControl& control, int x, int y) {
    return Application->Deliver(control, [&control, x, y] { control.MouseMoved(x, y); });
}

bool PointerEntered(TWinControl& control) {
    return Application->Deliver(control, [&control] { control.MouseEntered(); });
}

bool PointerLeft(TWinControl& control) {
    return Application->Deliver(control, [&control] { control.MouseLeft(); });
}

TPointerResult PointerPressed(TWinControl& control, int x, int y) {
    TPointerResult result;
    // Two answers come back: Alive from Deliver, and Taken from the control, written by the lambda
    // through its reference capture. If the press is not handled to the end, Taken keeps its
    // initial value.
    result.Alive = Application->Deliver(control, [&] { result.Taken = control.MousePressed(x, y); });
    return result;
}

TPointerResult PointerReleased(TWinControl& control, int x, int y) {
    TPointerResult result;
    result.Alive = Application->Deliver(control, [&] { result.Taken = control.MouseReleased(x, y); });
    return result;
}

bool TimerWoke(TTimer& timer) {
    // Declared before the delivery, so it ends after the handlers have finished and paints their
    // changes together. The timer is not touched after Deliver, so a handler may free it.
    TFrame frame;
    // Each event's handler also runs as HandleExceptions runs it (Wake),
    // so one that fails does not cost the events still owed.
    return Application->Deliver(timer, [&timer] { timer.Wake(native::MonotonicNanoseconds()); });
}

namespace {
void Rescale(TControl& control) {
    // Forms are left out of this notice but still repainted below; other controls get bounds and
    // font in a single call.
    if (auto* n = control.NativeControl(); n && !dynamic_cast<TForm*>(&control)) n->Changed(native::chBounds | native::chFont);
    if (auto* win = dynamic_cast<TWinControl*>(&control)) {
        // The whole client area is marked, then the children follow, depth first. Graphic controls
        // have no children, so the recursion stops at them.
        win->InvalidateRect(TRect::Bounds(0, 0, win->Width(), win->Height()));
        for (int i = 0; i < win->ControlCount(); ++i) Rescale(*win->Controls(i));
    }
}
}  // namespace

// Starts from every existing form, hidden ones included, so a form shown later is already at the
// new scale.
void ScaleChanged() {
    for (TForm* form : TForm::AllForms()) Rescale(*form);
}

}  // namespace inbound
