#!/usr/bin/env bash
# The Windows program to an MSAA client under Wine, on a display of its own
# with a sound server to listen to: msaa-client.exe checks the main window's
# accessible tree, focus and live-region events during a tenfold run, and
# starts the commentary by its button's default action, which must be heard.
#   tests/windows/msaa.sh WINDOWS-PROGRAM.exe MSAA-CLIENT.exe
source "$(dirname "$0")/../e2e/lib.sh" "$1"
client=$(realpath "${2:?usage: $0 PROGRAM.exe MSAA-CLIENT.exe}")

# The prefix made first, on its own: the program has 15 s to show up.
"$E2E_DIR/../../cmake/wine-run" "$WINE_PREFIX" cmd /c exit 0 </dev/null >/dev/null 2>&1
WINEPREFIX=$WINE_PREFIX /usr/lib/wine/wineserver -k 2>/dev/null

start_x
start_sound
start_capture
start_app

if "$E2E_DIR/../../cmake/wine-run" "$WINE_PREFIX" "$client" >"$E2E_TMP/client.log" 2>&1; then
    pass "the MSAA client's checks"
else
    fail "the MSAA client's checks"
fi
sed 's/^/    /' "$E2E_TMP/client.log"

# The client ends just after the commentary's default action: it plays.
sleep 0.3
from=$(captured)
sleep 1
to=$(captured)
level=$("$PY" "$E2E_DIR/audio.py" rms "$CAPTURE" "$from" "$to")
if [ "$(echo "$level > 100" | bc)" = 1 ]; then
    pass "the commentary plays after its button's default action (RMS $level)"
else
    fail "no commentary after its button's default action (RMS $level)"
fi
finish
