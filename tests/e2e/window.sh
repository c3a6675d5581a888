#!/bin/bash
# The main window: 800 x 450, borderless, centred on a black full-screen background.
source "$(dirname "$0")/lib.sh" "$1"

start_x
start_app
s=$(shot window)

log "checking the main window's place and size on the screen"
if [ "$WX" -eq 240 ] && [ "$WY" -eq 175 ]; then
    pass "main window is centred on the 1280x800 screen (at 240,175)"
else
    fail "main window is at $WX,$WY; centred would be 240,175"
fi
# The painted area must agree with what the window manager says: the
# background colour spans exactly the 800 x 450 window and nothing else.
box=$("$PY" "$E2E_DIR/px.py" bbox "$s" 247,247,239)
if [ "$box" = "$WX $WY 800 450" ]; then
    pass "the window's colour 247,247,239 fills exactly an 800x450 box at $WX,$WY"
else
    fail "the area of colour 247,247,239 is '$box', expected '$WX $WY 800 450'"
fi

log "checking the black background around it"
for corner in "0 0" "1279 0" "0 799" "1279 799"; do
    read -r x y <<<"$corner"
    c=$("$PY" "$E2E_DIR/px.py" pixel "$s" "$x" "$y")
    [ "$c" = "0,0,0" ] && pass "screen corner $x,$y is black" || fail "screen corner $x,$y is $c, not black"
done
# Bands just outside each edge of the window (window coordinates).
expect_colour "$s" -240 -175 1280 175 0,0,0 "screen above the window is black"
expect_colour "$s" -240 450 1280 175 0,0,0 "screen below the window is black"
expect_colour "$s" -240 0 240 450 0,0,0 "screen left of the window is black"
expect_colour "$s" 800 0 240 450 0,0,0 "screen right of the window is black"

log "checking the window's own edges, where no control lies"
expect_colour "$s" 0 0 800 8 247,247,239 "top edge strip"
expect_colour "$s" 0 410 800 40 247,247,239 "bottom strip below the rods"
expect_colour "$s" 0 0 6 450 247,247,239 "left edge strip"
expect_colour "$s" 798 0 2 450 247,247,239 "right edge strip"

log "checking the two empty rods"
# Upper rod 593 x 65 at 78,203; lower rod 593 x 65 at 78,331 (the lower slider starts at 100).
for top in 203 331; do
    expect_colour "$s" 79 $((top + 1)) 591 63 255,255,255 "inside of the rod at y $top is white"
    expect_colour "$s" 79 "$top" 592 1 0,0,0 "top outline of the rod at y $top"
    expect_colour "$s" 78 $((top + 64)) 593 1 0,0,0 "bottom outline of the rod at y $top"
    expect_colour "$s" 78 "$top" 1 65 0,0,0 "left end of the rod at y $top"
    expect_colour "$s" 670 "$top" 1 65 0,0,0 "right outline of the rod at y $top"
done

finish
