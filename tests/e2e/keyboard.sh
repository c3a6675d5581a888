#!/bin/bash
# A whole run by keyboard alone: Tab to the lower rod's slider and set it
# with arrow and page keys, Tab to the speed slider and set it tenfold, Tab
# to Start and press Space, wait for both rods to fill, Tab to Reset and
# press Enter. Then on to the drawn picture buttons: each shows a focus
# mark, Space on the loudspeaker plays the commentary and on the crossed-out
# one silences it. The pointer is never used.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/layout.sh"

WAV="$E2E_DIR/../../assets/komentar.wav"
[ -f "$WAV" ] || { log "FATAL: $WAV is missing"; exit 2; }

start_x
start_sound
start_app
start_capture
before=$(shot before)

active_is_main() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$MAIN_WIN" ]; }
if wait_until 5 active_is_main; then
    pass "the main window is active without a click"
else
    fail "the main window ($MAIN_WIN) is not active: the active window is '$(xdotool getactivewindow 2>/dev/null)'"
    finish
fi

# Tab order: Start, Pauza (disabled until a run starts), Reset, the lower
# rod's slider in its group, the speed slider, the two commentary buttons
# and the close glyph. Start has the focus at first.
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

# The lower rod is 10 px at 1,60 cm2 (layout.sh's rows).

log "Tab to Start (past the picture buttons and the close glyph at the end of the order), Space"
key Tab Tab Tab Tab space
t0=$EPOCHREALTIME
started() {
    local s
    s=$(shot started)
    bar_started "$s" $UPPER_ROW && bar_started "$s" $LOWER_ROW_1_60
}
if wait_until 3 started; then
    pass "Space on Start started the run"
else
    fail "the red bars did not start within 3 s of Space"
fi
# At normal speed the 1.60 cm2 rod needs 18.75 s; tenfold, 1.9 s.
if wait_until 10 finished finished $LOWER_ROW_1_60 "$before"; then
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

# The focus mark: a ring just outside the picture, 3 px wide.
marked() { [ "$(differing "$before" "$(shot "$1")" "$2" "$3" "$4" 3)" -gt 0 ]; }
log "Tab past both sliders to the commentary button"
key Tab Tab Tab
if wait_until 3 marked mark-kom 693 37 100; then
    pass "the commentary button shows a focus mark"
else
    fail "no focus mark above the commentary button"
fi
n=$(differing "$before" "$E2E_TMP/mark-kom.ppm" 696 40 94 27)
[ "$n" = 0 ] && pass "the picture itself is untouched by the mark" || fail "$n pixels of the picture changed"

log "Space, listening 4.5 s"
from=$(captured)
key space
sleep 4.5
to=$(captured)
head -c "$to" "$CAPTURE" | tail -c $((to - from)) >"$E2E_TMP/play.raw"
result=$("$PY" "$E2E_DIR/audio.py" match "$WAV" "$E2E_TMP/play.raw" 3)
matched=$(sed -n 's/^matched=\([0-9]*\).*/\1/p' <<<"$result")
if [ "${matched:-0}" -ge 10 ]; then
    pass "Space on the commentary button plays the recording ($matched of 12 pieces)"
else
    fail "Space on the commentary button did not play the recording ($result)"
fi

log "Tab to the stop button, Space"
key Tab
if wait_until 3 marked mark-stop 693 77 31; then
    pass "the stop button shows a focus mark"
else
    fail "no focus mark above the stop button"
fi
n=$(differing "$before" "$E2E_TMP/mark-stop.ppm" 693 37 100 3)
[ "$n" = 0 ] && pass "the commentary button's mark has gone" || fail "$n pixels of the old mark remain"
key space
expect_silence "after Space on the stop button, the server"

log "Tab to the close glyph"
key Tab
if wait_until 3 marked mark-close 783 5 16; then
    pass "the close glyph shows a focus mark"
else
    fail "no focus mark around the close glyph"
fi
if kill -0 "$APP_PID" 2>/dev/null; then pass "the program is still running"; else fail "the program ended"; fi
log "Enter on the close glyph"
key Return
wait_exit 5
[ "$EXIT_STATUS" = 0 ] && pass "Enter on the close glyph ended the program" ||
    fail "the program did not end with status 0 after Enter on the close glyph: $EXIT_STATUS"

finish
