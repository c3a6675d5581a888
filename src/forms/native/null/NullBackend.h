#pragma once
// A backend that shows nothing: the layout reader runs under the fuzzers
// with it, and the framework's own rules (painting, pointer routing, timer
// schedule, delivery, both kinds of loop) are tested over it. What the
// framework asks of it is kept for the tests to read; what a real backend
// would report, tests report through native/Inbound.h.
#include "forms/Canvas.h"

#include <cstdint>
#include <functional>
#include <vector>

class TControl;
class TTimer;

namespace native::null {
// The rectangles the control's native side was asked to repaint soon
// (Invalidate) since the last call; the list is emptied.
std::vector<TRect> TakeInvalidated(const TControl& control);
// The frames' paints of the control since the last call (PaintNow: areas
// and whether another control of its window followed); emptied.
struct TPaint {
    std::vector<TRect> Areas;
    bool More = false;
};
std::vector<TPaint> TakePainted(const TControl& control);
// What the control's native side was told changed since the last call
// (native::TChange bits); emptied.
unsigned TakeChanged(const TControl& control);
// The monotonic clock's time.
void SetClock(std::int64_t ns);
// The interval a timer's native side was started with; 0 when stopped.
unsigned WakeInterval(const TTimer& timer);
// What RegionalDecimalSeparator answers ('.' until set).
void SetDecimalSeparator(char separator);
// How often StopSound was called.
int StopSoundCalls();

// The loop. Blocking (the default, as on a desktop): RunMessageLoop runs
// what was posted, in order, until QuitMessageLoop or nothing is left.
// Host-owned (as in a browser): RunMessageLoop returns at once and the
// host calls back through RunPosted.
void SetHostOwnsLoop(bool hosted);
void Post(std::function<void()> event);
// The host's callbacks: runs what was posted, in order, unless the loop
// has been quit. Returns how many ran.
int RunPosted();
// RunMessageLoop has run and QuitMessageLoop has not been called since.
bool LoopRunning();
// Back to a blocking loop with nothing posted.
void ResetLoop();
}  // namespace native::null
