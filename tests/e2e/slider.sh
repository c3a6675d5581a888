#!/bin/bash
# The lower rod's cross-section slider, driven from the keyboard, reshapes the rod.
source "$(dirname "$0")/lib.sh" "$1"

start_x
start_app
before=$(shot before)

# The lower slider (trcS2) lies at window 34,112 (150 x 45); at position 100
# its thumb sits at the right end.
log "focusing the lower slider by clicking its thumb, then pressing Home (position 10)"
click 179 122
key Home

# Position 10 makes the rod 10 % of 65 px thick: 6 px, shrinking towards its top edge.
expect_lower_rod 6 home
s="$E2E_TMP/home.ppm"
expect_colour "$s" 78 331 593 1 0,0,0 "thin lower rod: top outline at y 331"
expect_colour "$s" 78 331 1 6 0,0,0 "thin lower rod: left end"
expect_colour "$s" 670 331 1 6 0,0,0 "thin lower rod: right end"
n=$(differing "$before" "$s" 0 203 800 66)
[ "$n" = 0 ] && pass "the upper rod and its readings are untouched" || fail "$n pixels changed around the upper rod"

# The cross-section texts: lblNazev2 above the lower rod (32,299 72 x 31) and
# the value in the group box (Label8 at window 40,96).
n=$(differing "$before" "$s" 32 299 72 31)
[ "$n" -gt 0 ] && pass "the cross-section above the lower rod changed ($n pixels)" ||
    fail "the cross-section text above the lower rod did not change"
[ "$(dark "$s" 32 299 72 31)" -gt 20 ] && pass "the cross-section above the lower rod still shows text" ||
    fail "the cross-section above the lower rod is blank"
n=$(differing "$before" "$s" 40 96 60 14)
[ "$n" -gt 0 ] && pass "the cross-section value in the group box changed ($n pixels)" ||
    fail "the cross-section value in the group box did not change"
# The value's text got a digit shorter and the superscript "2" moved left
# with its end: nothing dark may stay where the old "2" was.
ink_end() {
    local x
    for ((x = 130; x >= 40; x--)); do
        [ "$(dark "$1" "$x" 90 1 20)" -gt 0 ] && { echo "$x"; return; }
    done
    echo 0
}
was=$(ink_end "$before") now=$(ink_end "$s")
[ "$now" -gt 0 ] && [ "$now" -le $((was - 3)) ] &&
    pass "the group box's value ends further left ($now, was $was): the old superscript is gone" ||
    fail "the group box's value ends at $now, was $was: its old end is still on screen"
n=$(differing "$before" "$s" 32 168 120 31)
[ "$n" = 0 ] && pass "the upper rod's cross-section text is untouched" || fail "$n pixels changed in the upper rod's cross-section text"

log "pressing End (position 100): the lower rod is full height again"
key End
full() {
    local s
    s=$(shot end)
    [ "$(other "$s" 79 332 591 63 255,255,255)" = "0 " ]
}
wait_until 5 full
s="$E2E_TMP/end.ppm"
expect_colour "$s" 79 332 591 63 255,255,255 "lower rod white inside, y 332..394"
expect_colour "$s" 78 395 593 1 0,0,0 "lower rod bottom outline at y 395"
n=$(differing "$before" "$s" 0 168 800 282)
[ "$n" = 0 ] && pass "rods and texts look exactly as at the start" || fail "$n pixels of the rods and texts differ from the start"

log "pressing Page Down twice from 10 (Home, PageDown, PageDown: position 14, 9 px)"
key Home Next Next
expect_lower_rod 9 page

finish
