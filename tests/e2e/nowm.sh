#!/bin/bash
# A bare X server with no window manager (xvfb-run, a kiosk session): nobody
# activates windows there, yet the demonstration must still come up on top
# of the black background and respond.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/layout.sh"

start_x
stop_pid "$OPENBOX_PID"
OPENBOX_PID=""
log "window manager stopped"

start_app
s=$(shot start)
expect_colour "$s" 79 204 591 63 255,255,255 "upper rod body is white"
c=$("$PY" "$E2E_DIR/px.py" pixel "$s" 0 0)
[ "$c" = "0,0,0" ] && pass "the background is black" || fail "screen corner is $c, not black"

log "Start works without a window manager too"
click "${START[@]}"
grows() { [ "$(pixel "$(shot running)" 80 230)" = "255,0,0" ]; }
if wait_until 5 grows; then
    pass "the upper red bar is growing"
else
    fail "the red bar did not start"
fi
finish
