#pragma once
// A backend that shows nothing and runs no loop: the layout reader runs
// under the fuzzers with it, and the framework's own rules (painting,
// pointer routing, timer schedule, delivery) are tested over it. What the
// framework asks of it is kept for the tests to read.
#include "forms/Canvas.h"

#include <cstdint>
#include <vector>

class TControl;
class TTimer;

namespace native::null {
// The rectangles the control's native side was asked to repaint since the
// last call; the list is emptied.
std::vector<TRect> TakeInvalidated(const TControl& control);
// The monotonic clock's time.
void SetClock(std::int64_t ns);
// The interval a timer's native side was started with; 0 when stopped.
unsigned WakeInterval(const TTimer& timer);
}  // namespace native::null
