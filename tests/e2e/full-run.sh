# shellcheck shell=bash
# Sourced after tests/e2e/lib.sh: one full run of the current program, as
# the Windows programs and the web page are compared with the Linux one:
# the lower rod at 1,00 cm2, tenfold speed, Start, both bars full.
# shellcheck source=layout.sh
source "$E2E_DIR/layout.sh"

# final NAME: runs the current program to the end of a run; leaves its
# screenshot in $E2E_TMP/NAME.ppm, one as it started in NAME-start.ppm, and
# the window's place in NAME_X, NAME_Y.
final() {
    start_app
    shot "$1-start" >/dev/null
    click "${LOWER_SLIDER[@]}"  # focus it, then Home for 1,00 cm2
    key Home
    click "${SPEED_SLIDER[@]}"  # End for tenfold
    key End
    click "${START[@]}"
    wait_until 20 finished "$1" $LOWER_ROW_1_00 || fail "$1: the run did not end within 20 s"
    printf -v "${1}_X" %s "$WX"
    printf -v "${1}_Y" %s "$WY"
    stop_pid "$APP_PID"
    APP_PID=""
}
