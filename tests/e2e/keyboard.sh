#!/bin/bash
# A whole run by keyboard alone: Tab to the lower rod's slider and set it
# with arrow and page keys, Tab to the speed slider and set it tenfold, Tab
# to Start and press Space, wait for both rods to fill, Tab to Reset and
# press Enter. The pointer is never used.
source "$(dirname "$0")/lib.sh" "$1"

start_x
start_app
before=$(shot before)

active_is_main() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$MAIN_WIN" ]; }
if wait_until 5 active_is_main; then
    pass "the main window is active without a click"
else
    fail "the main window ($MAIN_WIN) is not active: the active window is '$(xdotool getactivewindow 2>/dev/null)'"
    finish
fi

# Tab order: Start, Pauza (disabled until a run starts), Reset, the lower
# rod's slider in its group, the speed slider. Start has the focus at first.
log "Tab twice (past Start and Reset) to the lower rod's slider, Home: 1.00 cm2, 6 px"
key Tab Tab Home
expect_lower_rod 6 home
s="$E2E_TMP/home.ppm"
n=$(differing "$before" "$s" 32 299 72 31)
[ "$n" -gt 0 ] && pass "the cross-section above the lower rod changed ($n pixels)" ||
    fail "the cross-section text above the lower rod did not change"

# 10 + 2 + 2 + 1 + 1 + 1 - 1 = 16: 1.60 cm2, 16 * 65 / 100 = 10 px.
log "PageDown twice, Right three times, Left once: position 16, 10 px"
key Next Next Right Right Right Left
expect_lower_rod 10 keys
s="$E2E_TMP/keys.ppm"
n=$(differing "$E2E_TMP/home.ppm" "$s" 32 299 72 31)
[ "$n" -gt 0 ] && pass "the cross-section text changed again ($n pixels)" ||
    fail "the cross-section text did not follow the keys"
n=$(differing "$before" "$s" 0 168 800 101)
[ "$n" = 0 ] && pass "the upper rod and its texts are untouched" || fail "$n pixels changed around the upper rod"

log "Tab to the speed slider, End: tenfold"
key Tab
sleep 0.3
focused=$(shot speed-focused)
key End
moved() { [ "$(differing "$focused" "$(shot speed)" 216 112 81 45)" -gt 0 ]; }
if wait_until 5 moved; then
    pass "the speed slider's thumb moved"
else
    fail "the speed slider looks unchanged after End"
fi

RED=255,0,0
bar_full() { [ "$(other "$1" 79 "$2" 591 1 $RED)" = "0 " ]; }
bar_started() { [ "$(pixel "$1" 80 "$2")" = "$RED" ]; }
pause_disabled() { [ "$(differing "$before" "$1" 416 96 75 25)" = 0 ]; }
# Middle rows of the upper rod (65 px) and of the lower one (10 px).
finished() {
    local s
    s=$(shot finished)
    bar_full "$s" 235 && bar_full "$s" 336 && pause_disabled "$s"
}

log "Tab to Start (past the speed slider's end of the order), Space"
key Tab space
t0=$EPOCHREALTIME
started() {
    local s
    s=$(shot started)
    bar_started "$s" 235 && bar_started "$s" 336
}
if wait_until 3 started; then
    pass "Space on Start started the run"
else
    fail "the red bars did not start within 3 s of Space"
fi
# At normal speed the 1.60 cm2 rod needs 18.75 s; tenfold, 1.9 s.
if wait_until 10 finished; then
    elapsed=$(echo "$EPOCHREALTIME - $t0" | bc)
    pass "both rods are full and Pauza is disabled again after $elapsed s (1.9 s expected at tenfold speed)"
else
    fail "the run did not end within 10 s: the speed or the start did not take"
fi
s="$E2E_TMP/finished.ppm"
expect_colour "$s" 79 205 591 61 $RED "upper red bar fills the whole rod"
expect_colour "$s" 79 332 591 8 $RED "lower red bar fills the whole thin rod"
n=$(dark "$s" 678 363 100 31)
[ "$n" -gt 30 ] && pass "the lower rod's time shows ($n dark pixels)" || fail "the lower rod's time is blank"

log "Tab to Reset (Pauza is disabled again), Enter"
key Tab Return
expect_unchanged "$before" reset 676 200 124 200 "Enter on Reset cleared the readings"
s="$E2E_TMP/reset.ppm"
expect_colour "$s" 79 332 591 8 255,255,255 "Enter on Reset cleared the lower red bar"
n=$(differing "$before" "$s" 0 168 800 101)
[ "$n" = 0 ] && pass "the upper rod looks as before the run" || fail "$n pixels of the upper rod differ from before the run"
expect_colour "$s" 78 340 593 1 0,0,0 "the lower rod keeps its chosen thickness"

finish
