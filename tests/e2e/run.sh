#!/bin/bash
# A heating run at normal and at tenfold speed: the red bars fill both rods,
# the readings change, Reset clears them.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/layout.sh"

start_x
start_app
before=$(shot before)

# Middle rows of the two rods (layout.sh), and the readings to their right.
UPPER_Y=$UPPER_ROW
LOWER_Y=$LOWER_ROW

# check_finished SHOT: the state at the end of a run.
check_finished() {
    local s=$1 y name n
    for y in $UPPER_Y $LOWER_Y; do
        [ "$y" = $UPPER_Y ] && name=upper || name=lower
        expect_colour "$s" 79 $((y - 30)) 591 61 $RED "$name red bar fills the whole rod"
        expect_colour "$s" 670 $((y - 32)) 1 65 0,0,0 "$name rod keeps its right outline"
    done
    # Temperature labels at 679,203 and 678,331; time labels at 679,235 and 678,363.
    for box in "679 203 upper temperature" "679 235 upper time" "678 331 lower temperature" "678 363 lower time"; do
        read -r x y what <<<"$box"
        n=$(dark "$s" "$x" "$y" 100 31)
        [ "$n" -gt 30 ] && pass "the $what reading shows text ($n dark pixels)" || fail "the $what reading at $x,$y is blank ($n dark pixels)"
    done
    n=$(differing "$before" "$s" 676 200 124 200)
    [ "$n" -gt 0 ] && pass "the readings differ from before the run ($n pixels)" || fail "the readings look as before the run"
}

log "run at normal speed: press Start"
click "${START[@]}"
t0=$EPOCHREALTIME
running() {
    local s
    s=$(shot running)
    bar_started "$s" $UPPER_Y && bar_started "$s" $LOWER_Y
}
if wait_until 3 running; then
    s="$E2E_TMP/running.ppm"
    pass "both red bars have started"
    if bar_full "$s" $UPPER_Y || bar_full "$s" $LOWER_Y; then
        fail "a bar was already full at the first look, $(echo "$EPOCHREALTIME - $t0" | bc) s after Start"
    else
        pass "the bars are still short while the run is under way"
    fi
    n=$(differing "$before" "$s" "${PAUSE_BOX[@]}")
    [ "$n" -gt 0 ] && pass "Pauza is enabled during the run" || fail "Pauza still looks disabled during the run"
else
    fail "the red bars did not start within 3 s of Start"
fi
normal=""
if wait_until 15 finished normal $LOWER_Y "$before"; then
    normal=$(echo "$EPOCHREALTIME - $t0" | bc)
    # 3 simulated seconds at 100 timer events a second; a busy machine delivers
    # fewer events, so only the lower bound is tight.
    if [ "$(echo "$normal >= 2.5 && $normal <= 12" | bc)" = 1 ]; then
        pass "the normal-speed run ended after $normal s (3 s expected)"
    else
        fail "the normal-speed run ended after $normal s; 3 s expected"
    fi
else
    fail "the normal-speed run did not end within 15 s"
fi
check_finished "$E2E_TMP/normal.ppm"

log "press Reset"
click "${RESET[@]}"
expect_unchanged "$before" reset 0 168 800 282 "after Reset, rods and readings look exactly as before the run"

log "run at tenfold speed: speed slider to the right (End), press Start"
click "${SPEED_SLIDER[@]}"
key End
sleep 0.2
s=$(shot speed)
n=$(differing "$before" "$s" 216 112 81 45)
[ "$n" -gt 0 ] && pass "the speed slider moved" || fail "the speed slider looks unchanged"
click "${START[@]}"
t0=$EPOCHREALTIME
if wait_until 10 finished tenfold $LOWER_Y "$before"; then
    elapsed=$(echo "$EPOCHREALTIME - $t0" | bc)
    # 0.3 s expected; each screenshot poll adds about a tenth of a second, and
    # the run must in any case be far shorter than the one at normal speed.
    if [ "$(echo "$elapsed <= 3 && (${normal:-0} == 0 || $elapsed * 2 < ${normal:-0})" | bc)" = 1 ]; then
        pass "the tenfold run ended after $elapsed s (0.3 s expected; normal speed took ${normal:-?} s)"
    else
        fail "the tenfold run took $elapsed s; 0.3 s expected (normal speed took ${normal:-?} s)"
    fi
else
    fail "the tenfold run did not end within 10 s"
fi
check_finished "$E2E_TMP/tenfold.ppm"

finish
