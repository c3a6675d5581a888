/*
 * Flushes all output streams by hand, because _Exit would discard their buffered text.
 */
#include "forms/Exit.h"

#include "forms/Application.h"
#include "forms/native/Native.h"

#include <cstdio>
#include <cstdlib>

void ExitProgram(int status) {
    if (!native::LoopBlocks()) Application->Halt();
    std::fflush(nullptr);
    std::_Exit(status);
}
