#!/bin/bash
# What Orca really says of the program, read from its debug log (it speaks
# to no synthesizer here): the title at the top of the window, Tab through
# every control and hear each one's name and role, move the lower rod's
# slider and hear its cross-section in cm², the speed in words, Start,
# Pauza, Pokračovat and Reset confirmed, a tenfold run with the readings
# during it and the final ones at its end.
# Only the keyboard is used.
source "$(dirname "$0")/lib.sh" "$1"

case "$APP" in *.exe) log "SKIP: Orca reads Linux programs only"; exit 0 ;; esac
command -v orca >/dev/null || { log "FATAL: orca is not installed (scripts/setup test)"; exit 2; }

start_x

source "$E2E_DIR/orca-lib.sh"
start_orca

start_app
# Numbers as the regional settings write them.
sep=$(LC_ALL="${LC_ALL:-${LC_NUMERIC:-${LANG:-C}}}" "$PY" -c 'import locale; locale.setlocale(locale.LC_ALL, ""); print(locale.localeconv()["decimal_point"])' 2>/dev/null || echo .)

hear 0 10 "Vedení tepla" "the window's name"
hear 0 5 "^Start$|Start push button|push button" "the first control with the focus"
# The window's top line, as a screen-reader user reviews it (Orca's flat
# review: Insert+KP_Home): the title picture says the title.
expect_key Insert+KP_Home "Vedení tepla tyčemi různého průřezu" "the title at the top of the window"

# Start, Pauza (disabled), Reset, the lower rod's slider, the speed slider,
# the two commentary buttons, the close glyph.
expect_tab "Reset" "Reset"
expect_tab "Průřez dolní tyče 10[.,]00 cm²" "the lower rod's slider with its cross-section"
expect_key Left "9[.,]90 cm²" "the new cross-section after Left"
expect_key Home "1[.,]00 cm²" "the thinnest cross-section after Home"
expect_no_bare_number 0
expect_tab "Rychlost animace normální" "the speed slider, normal"
expect_key Home "poloviční" "half speed after Home"
expect_tab "Spustit komentář" "the commentary button"
expect_tab "Zastavit komentář" "the stop button"
expect_tab "Zavřít" "the close glyph"
said_since 0 | grep -E "Spustit komentář|Zastavit komentář|Zavřít" | grep -q "push button" &&
    pass "the picture buttons are push buttons to Orca" || fail "Orca gave the picture buttons no push-button role"

# Start at half speed (the lower rod takes a minute), then Pauza,
# Pokračovat and Reset, each confirmed.
expect_tab "^Start" "Start again"
expect_key space "Teplota horní tyče [0-9]+ °C" "the readings once Start is pressed"
expect_tab "Pauza" "the pause button, now enabled"
expect_key space "^Pokračovat" "Pokračovat once Pauza is pressed"
expect_key space "^Pauza" "Pauza once Pokračovat is pressed"
expect_tab "Reset" "Reset"
expect_key space "Teplota horní tyče 0 °C" "the cleared readings once Reset is pressed"

# The speed slider to tenfold, then round to Start.
expect_tab "Průřez dolní tyče 1[.,]00 cm²" "the lower rod's slider, unlocked again"
expect_tab "Rychlost animace poloviční" "the speed slider, half"
expect_key End "desetinásobná" "tenfold speed after End"
key Tab Tab Tab Tab

# Space on Start: a run of the thinnest lower rod at tenfold speed
# (about 3 s).
n=$(lines)
t0=$SECONDS
key space
hear "$n" 20 "Teplota horní tyče [0-9]+ °C" "the upper rod's temperature during the run"
expect_run_announced "$n" "$t0" "$sep"

finish
