#!/bin/bash
# Clicking the black background brings the main window back on top.
source "$(dirname "$0")/lib.sh" "$1"

start_x
start_app
before=$(shot before)

log "covering the middle of the main window with another program's window"
xmessage -geometry 500x200+390+380 -bg '#00ff00' -fg '#00ff00' "cover" >/dev/null 2>&1 &
COVER_PID=$!
EXTRA_PIDS+=("$COVER_PID")
# Screen 390..889 x 380..579 is window 150..649 x 205..404, over both rods.
covered() {
    local s
    s=$(shot covered)
    [ "$(pixel "$s" 400 300)" = "0,255,0" ]
}
if ! wait_until 10 covered; then
    fail "could not put another window above the main window (window pixel 400,300 is $(pixel "$E2E_TMP/covered.ppm" 400 300))"
    finish
fi
pass "another window now covers the rods"

log "clicking the black background at screen 20,20"
point_at 20 20
xdotool click 1
expect_unchanged "$before" after 150 205 500 200 "the main window is back on top: the formerly covered part looks as before"
after="$E2E_TMP/after.ppm"
n=$(differing "$before" "$after" 0 0 800 450)
[ "$n" = 0 ] && pass "the whole main window looks as before" || fail "$n pixels of the main window differ from before"
c=$("$PY" "$E2E_DIR/px.py" pixel "$after" 20 20)
[ "$c" = "0,0,0" ] && pass "the background stays black" || fail "screen 20,20 is $c after the click, not black"
if kill -0 "$APP_PID" 2>/dev/null; then pass "the program is still running"; else fail "the program ended"; fi

finish
