#include "forms/Exit.h"

#include <cstdio>
#include <cstdlib>

namespace rtl {
void exit(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}
}  // namespace rtl
