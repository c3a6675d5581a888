#!/usr/bin/env bash
# The Windows program beside the Linux one at the same moment of a run: the
# lower rod at 1,00 cm2, tenfold speed, Start, both bars full, under Czech
# regional settings ("3,00 s", "30,00 s"). The two windows are compared
# region by region (compare.py): a reading with a full stop instead of the
# comma ends higher and fails.
#   tests/windows/compare.sh LINUX-PROGRAM WINDOWS-PROGRAM.exe
source "$(dirname "$0")/../e2e/lib.sh" "$1"
WINDOWS_APP=${2:?usage: $0 LINUX-PROGRAM WINDOWS-PROGRAM.exe}

RED=255,0,0
bar_full() { [ "$(other "$1" 79 "$2" 591 1 $RED)" = "0 " ]; }
finished() {
    local s
    s=$(shot "$1")
    bar_full "$s" 235 && bar_full "$s" 333
}

# final NAME: runs the current program to the end of a run; leaves its
# screenshot in $E2E_TMP/NAME.ppm and the window's place in NAME_X, NAME_Y.
final() {
    start_app
    click 100 134  # the lower rod's slider: focus it, then Home for 1,00 cm2
    key Home
    click 256 122  # the speed slider: End for tenfold
    key End
    click 453 68   # Start
    wait_until 20 finished "$1" || fail "$1: the run did not end within 20 s"
    printf -v "${1}_X" %s "$WX"
    printf -v "${1}_Y" %s "$WY"
    stop_pid "$APP_PID"
    APP_PID=""
}

# Czech settings without touching the system: a private compiled locale,
# which Wine turns into the user's regional settings.
localedef -i cs_CZ -f UTF-8 "$E2E_TMP/cs_CZ.UTF-8" 2>/dev/null || true
export LOCPATH=$E2E_TMP LC_ALL=cs_CZ.UTF-8

start_x
log "the Linux program"
final linux
use_app "$WINDOWS_APP"
log "the Windows program under Wine"
final windows
if "$PY" "$E2E_DIR/../windows/compare.py" "$E2E_TMP/linux.ppm" "$linux_X" "$linux_Y" \
    "$E2E_TMP/windows.ppm" "$windows_X" "$windows_Y" >"$E2E_TMP/compare.log"; then
    pass "the two windows agree region by region"
else
    fail "the two windows differ:"
fi
cat "$E2E_TMP/compare.log"
finish
