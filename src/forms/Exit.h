#pragma once
// The runtime's way out.

// Ends the process at once with `status`: output is flushed, windows are
// not closed one by one and no destructors run, so nothing can crash on
// the way out. Where the host owns the loop and the process lives on (a
// browser page), the program is halted first (TApplication::Halt).
[[noreturn]] void ExitProgram(int status);
