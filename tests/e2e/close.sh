#!/bin/bash
# Both ways out end the program at once with exit status 0: the close glyph
# and the window manager's close request (Alt+F4).
source "$(dirname "$0")/lib.sh" "$1"

start_x

log "clicking the close glyph at window 791,13"
start_app
click 791 13
wait_exit 10
if [ "$EXIT_STATUS" = 0 ]; then
    pass "the program ended with status 0"
else
    fail "after clicking the close glyph the program's status is '$EXIT_STATUS' (expected it to end with 0)"
fi

log "pressing Alt+F4 on the active main window"
start_app
click 600 430
active_is_main() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$MAIN_WIN" ]; }
if wait_until 5 active_is_main; then
    pass "the main window is active"
else
    fail "the main window ($MAIN_WIN) is not active: the active window is '$(xdotool getactivewindow 2>/dev/null)'"
fi
# A person's keystroke follows a click by some fraction of a second; pressed
# at once, openbox now and then drops it (about one run in ten here).
sleep 0.5
key alt+F4
wait_exit 10
if [ "$EXIT_STATUS" != 0 ]; then
    # On a heavily loaded machine the window manager now and then drops a
    # synthetic key chord (seen about once in ten runs, never with the
    # machine quiet). A program that ignored close requests would ignore
    # the second one too, so one retry does not hide that.
    shot after-alt-f4 >/dev/null
    log "WARNING: the first Alt+F4 was not acted on (status '$EXIT_STATUS'); visible windows: $(app_windows | tr '\n' ';'); active: $(xdotool getactivewindow 2>/dev/null); pressing it again"
    key alt+F4
    wait_exit 10
fi
if [ "$EXIT_STATUS" = 0 ]; then
    pass "the program ended with status 0"
else
    fail "after Alt+F4 the program's status is '$EXIT_STATUS' (expected it to end with 0)"
fi

finish
