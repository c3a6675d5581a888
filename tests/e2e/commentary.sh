#!/bin/bash
# The spoken commentary through a real sound server: the picture button plays
# the recording, the crossed-out one silences it.
source "$(dirname "$0")/lib.sh" "$1"

WAV="$E2E_DIR/../../assets/komentar.wav"
[ -f "$WAV" ] || { log "FATAL: $WAV is missing"; exit 2; }

start_x

start_sound
start_app

start_capture

# The picture buttons light up under the pointer and go back when it leaves.
hover 600 430
plain=$(shot plain)
log "pointing at Komentář (window 740,53)"
hover 740 53
lit() { [ "$(differing "$plain" "$(shot lit)" 696 40 94 27)" -gt 0 ]; }
if wait_until 3 lit; then
    pass "Komentář lights up under the pointer"
else
    fail "Komentář looks the same under the pointer"
fi

log "pressing Komentář and listening 4.5 s"
click 740 53
from=$(captured)
sleep 4.5
to=$(captured)
log "captured $(((to - from) / 882))0 ms after the click"
head -c "$to" "$CAPTURE" >"$E2E_TMP/play.raw"
result=$("$PY" "$E2E_DIR/audio.py" match "$WAV" "$E2E_TMP/play.raw" 3)
log "quarter seconds of the recording's first 3 s found in the capture: $result"
matched=$(sed -n 's/^matched=\([0-9]*\).*/\1/p' <<<"$result")
level=$(sed -n 's/.* rms=\([0-9.]*\).*/\1/p' <<<"$result")
# A piece or two may suffer from the player running dry on a busy machine.
if [ "${matched:-0}" -ge 10 ]; then
    pass "what the server played is the commentary recording ($matched of 12 pieces correlate above 0.9)"
else
    fail "what the server played does not match the start of the commentary recording ($result)"
fi
if [ -n "$level" ] && [ "$(echo "$level > 300" | bc)" = 1 ]; then
    pass "the commentary is loud enough (RMS $level)"
else
    fail "the commentary is too quiet or silent (RMS ${level:-?})"
fi
if [ -n "$(pactl list short sink-inputs)" ]; then
    pass "the program has a stream open on the sound server"
else
    fail "the program has no stream on the sound server while the commentary should be playing"
fi

log "pressing the stop button (window 708,93), then listening 1 s"
click 708 93
expect_silence "after stopping, the server"
log "moving the pointer away"
hover 600 430
unlit() { [ "$(differing "$plain" "$(shot unlit)" 696 40 94 67)" = 0 ]; }
if wait_until 3 unlit; then
    pass "both commentary buttons look as before once the pointer has left"
else
    fail "$(differing "$plain" "$E2E_TMP/unlit.ppm" 696 40 94 67) pixels of the commentary buttons differ after the pointer left"
fi
if kill -0 "$APP_PID" 2>/dev/null; then pass "the program is still running"; else fail "the program ended"; fi

finish
