# shellcheck shell=bash
# Sourced after tests/e2e/lib.sh: one full run of the current program, as
# the Windows tests compare it: the lower rod at 1,00 cm2, tenfold speed,
# Start, both bars full.

RED=255,0,0
bar_full() { [ "$(other "$1" 79 "$2" 591 1 $RED)" = "0 " ]; }
finished() {
    local s
    s=$(shot "$1")
    bar_full "$s" 235 && bar_full "$s" 333
}

# final NAME: runs the current program to the end of a run; leaves its
# screenshot in $E2E_TMP/NAME.ppm, one as it started in NAME-start.ppm, and
# the window's place in NAME_X, NAME_Y.
final() {
    start_app
    shot "$1-start" >/dev/null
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
