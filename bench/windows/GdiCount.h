#pragma once
// A counting layer for the Windows harnesses: what one timer event costs in
// calls to the system, counted rather than timed (Wine's CPU figures move
// with the machine's load). Install() redirects the executable's own
// imports from gdi32 and user32 through counters; nothing of the program
// changes.
#include <cstdio>

namespace gdicount {

// Redirects the imports and hooks the thread's messages; once, before the
// first window.
void Install();
// Starts counting anew (at the run's first timer event).
void Reset();
// Prints the counts divided by `frames`, as "count_<what> <per frame>"
// lines, the calls of each function among them.
void Print(std::FILE* out, long frames);

}  // namespace gdicount
