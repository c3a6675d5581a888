#!/usr/bin/env bash
# The framework's headers and the program's units compile for Windows beside
# <windows.h>: with its macros defined first every header still parses, and
# the units reach the platform's own PlaySoundA, RGB and exit through
# forms/Platform.h.
#   beside-windows.sh <mingw-w64 g++> <src folder>
set -uo pipefail
cxx=$1 src=$2
if ! command -v "$cxx" >/dev/null; then
    echo "beside-windows: no mingw-w64 compiler ($cxx); scripts/setup test installs it" >&2
    exit 1
fi
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Werror -I"$src")
status=0

{
    echo '#include <windows.h>'
    echo '#include <mmsystem.h>'
    for h in "$src"/forms/*.h "$src"/forms/native/*.h; do
        [[ $(basename "$h") == Platform.h ]] || echo "#include \"${h#"$src"/}\""
    done
    echo '#include "forms/Platform.h"'
} >"${TMPDIR:-/tmp}/beside-windows-$$.cpp"
"$cxx" "${flags[@]}" "${TMPDIR:-/tmp}/beside-windows-$$.cpp" || { echo "beside-windows: the framework's headers"; status=1; }
rm -f "${TMPDIR:-/tmp}/beside-windows-$$.cpp"

for unit in "$src"/app/*.cpp; do
    "$cxx" "${flags[@]}" "$unit" || { echo "beside-windows: ${unit#"$src"/}"; status=1; }
done
exit $status
