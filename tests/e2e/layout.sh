# shellcheck shell=bash
# Sourced after tests/e2e/lib.sh: the main window's layout as the shell tests
# point at it and check it, in the window's layout pixels
# (src/app/main.form.json), said once.

RED=255,0,0
# Where a click presses a button or takes a slider (which then takes keys).
START=(453 68)
RESET=(453 148)
LOWER_SLIDER=(100 134)  # the lower rod's cross-section
SPEED_SLIDER=(256 122)
# Pauza's button, whole: x y w h.
PAUSE_BOX=(416 96 75 25)
# The rods' middle rows: the upper rod's, and the lower rod's as it starts
# (10,00 cm²), at 1,60 cm² and at 1,00 cm².
UPPER_ROW=235
LOWER_ROW=363
LOWER_ROW_1_60=336
LOWER_ROW_1_00=333
# A red bar's first pixel and its length when it fills its rod.
BAR_LEFT=79
BAR_LENGTH=591

# bar_full SHOT ROW: the red bar fills its rod on ROW.
bar_full() { [ "$(other "$1" $BAR_LEFT "$2" $BAR_LENGTH 1 $RED)" = "0 " ]; }
# bar_started SHOT ROW: a red bar has begun on ROW.
bar_started() { [ "$(pixel "$1" $((BAR_LEFT + 1)) "$2")" = "$RED" ]; }
# pause_disabled BEFORE SHOT: Pauza looks as in BEFORE, a shot from before
# any run (greyed out).
pause_disabled() { [ "$(differing "$1" "$2" "${PAUSE_BOX[@]}")" = 0 ]; }

# finished NAME LOWER [BEFORE]: a shot NAME in which both bars are full (the
# lower rod's middle row is LOWER) and, given BEFORE, Pauza is greyed out
# again as it was there.
finished() {
    local s
    s=$(shot "$1")
    bar_full "$s" $UPPER_ROW && bar_full "$s" "$2" && { [ -z "${3:-}" ] || pause_disabled "$3" "$s"; }
}
