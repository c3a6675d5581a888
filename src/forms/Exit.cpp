#include "forms/Exit.h"

#include <cstdio>
#include <cstdlib>

void ExitProgram(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}
