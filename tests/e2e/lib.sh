# shellcheck shell=bash disable=SC2034  # variables set here are read by the scripts
# Shared by the end-to-end scripts: a private X server with openbox, the program
# under test, screenshots and pixel checks, and cleanup that runs even on failure.
# Usage in a script:  source lib.sh "$1"   (the path of the built executable)
#                     source lib.sh -      (no program of ours: the web page's tests)

set -u

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_NAME=$(basename "$0" .sh)
APP=""
APP_CMD=()
if [ "${1:?usage: $0 path/to/vedeni-tepla}" != - ]; then
    APP=$(realpath "$1")
    [ -x "$APP" ] || { echo "FATAL: $APP is not an executable"; exit 2; }
fi
# use_app PATH: the program start_app runs. A Windows build's program runs
# under Wine, in its build tree's prefix.
use_app() {
    APP=$(realpath "$1")
    WINE_PREFIX=""
    case "$APP" in
        *.exe)
            WINE_PREFIX=$(realpath -m "${VT_WINEPREFIX:-$(dirname "$APP")/../../wineprefix}")
            APP_CMD=("$E2E_DIR/../../cmake/wine-run" "$WINE_PREFIX" "$APP")
            # Each run starts from a fresh Wine session on its own X server.
            WINEPREFIX=$WINE_PREFIX /usr/lib/wine/wineserver -k 2>/dev/null
            ;;
        *) APP_CMD=("$APP") ;;
    esac
}
[ -z "$APP" ] || use_app "$APP"

# The distribution's interpreter starts far faster than a version-manager shim.
if [ -x /usr/bin/python3 ]; then PY=/usr/bin/python3; else PY=python3; fi

E2E_TMP=$(mktemp -d "/tmp/vt-e2e-$E2E_NAME.XXXXXX")
FAILURES=0
XVFB_PID=""
OPENBOX_PID=""
APP_PID=""
PULSE_PID=""
EXTRA_PIDS=()

# Nothing inherited from the caller's session may leak in: no display, no
# sound server, no configuration from the caller's home.
export HOME="$E2E_TMP/home"
export XDG_RUNTIME_DIR="$E2E_TMP/run"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY PULSE_SERVER QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
# The program must not start a sound server of its own behind our back.
printf 'autospawn = no\n' >"$E2E_TMP/client.conf"
export PULSE_CLIENTCONFIG="$E2E_TMP/client.conf"

log() { echo "[$E2E_NAME] $*"; }

pass() { log "PASS: $*"; }

fail() {
    log "FAIL: $*"
    FAILURES=$((FAILURES + 1))
}

# Stop one process we started: politely, then firmly.
stop_pid() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 30); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

# The processes still running that this test started, however indirectly:
# every one of them inherited our private HOME, even those that detached
# from us (Orca's speech server and its synthesizer do).
strays() {
    local f pid found
    # One grep over every process's environment (it finds itself too, and
    # has ended once its output is all here).
    found=$(grep -lzxF "HOME=$E2E_TMP/home" /proc/[0-9]*/environ 2>/dev/null)
    while read -r f; do
        pid=${f#/proc/}
        pid=${pid%/environ}
        [ -n "$pid" ] && [ "$pid" != $$ ] && [ -e "/proc/$pid" ] && echo "$pid"
    done <<<"$found"
    return 0
}
# reap_strays: stop them, politely, then firmly (a speech server stuck on
# its sound output ignores SIGTERM), and name them.
reap_strays() {
    local pids names
    pids=$(strays)
    [ -n "$pids" ] || return 0
    names=$(for p in $pids; do printf '%s(%s) ' "$(cat "/proc/$p/comm" 2>/dev/null)" "$p"; done)
    log "stopping what the test's programs left running: $names"
    # shellcheck disable=SC2086
    kill -TERM $pids 2>/dev/null
    for _ in $(seq 20); do
        [ -n "$(strays)" ] || return 0
        sleep 0.1
    done
    # shellcheck disable=SC2046
    kill -KILL $(strays) 2>/dev/null
    return 0
}

# quiet_builds: scripts/test compiles beside the tests (scripts/parts.sh);
# while this test listens to real-time output, that lane pauses.
# shellcheck source=SCRIPTDIR/../../scripts/lane.sh
source "$E2E_DIR/../../scripts/lane.sh"
quiet_builds() {
    [ -n "${VT_BUILD_LANE:-}" ] && [ -d "${VT_BUILD_LANE_DIR:-}" ] || return 0
    lane_quiet "$VT_BUILD_LANE_DIR" "$VT_BUILD_LANE" $$
    log "the build lane pauses while this test listens"
}
resume_builds() {
    [ -e "${VT_BUILD_LANE_DIR:-}/quiet.$$" ] || return 0
    rm -f "$VT_BUILD_LANE_DIR/quiet.$$"
    lane_resume "$VT_BUILD_LANE_DIR" "$VT_BUILD_LANE"
}

cleanup() {
    local status=$?
    trap - EXIT INT TERM
    resume_builds
    local pid
    for pid in "${EXTRA_PIDS[@]}"; do stop_pid "$pid"; done
    stop_pid "$APP_PID"
    [ -z "${WINE_PREFIX:-}" ] || WINEPREFIX=$WINE_PREFIX /usr/lib/wine/wineserver -k 2>/dev/null
    stop_pid "$PULSE_PID"
    stop_pid "$OPENBOX_PID"
    stop_pid "$XVFB_PID"
    reap_strays
    if [ "$status" -ne 0 ] || [ "$FAILURES" -ne 0 ] || [ -n "${VT_E2E_KEEP:-}" ]; then
        # Keep the screenshots of a failed run (or of any run, with VT_E2E_KEEP=1)
        # where a person can look at them.
        local keep="/tmp/vt-e2e-shots-$E2E_NAME"
        rm -rf "$keep"
        mkdir -p "$keep"
        cp "$E2E_TMP"/*.png "$E2E_TMP"/*.log "$E2E_TMP"/*.raw "$keep"/ 2>/dev/null
        for f in "$E2E_TMP"/*.ppm; do
            [ -e "$f" ] && convert "$f" "$keep/$(basename "$f" .ppm).png"
        done
        log "screenshots and logs of this run: $keep"
        if [ "$FAILURES" -ne 0 ] && [ -s "$E2E_TMP/app.log" ]; then
            log "the program's output:"
            tail -n 20 "$E2E_TMP/app.log"
        fi
    fi
    rm -rf "$E2E_TMP"
    exit "$status"
}
trap cleanup EXIT
trap 'log "interrupted"; exit 130' INT TERM

# A private PulseAudio server whose only sink is a null sink we can listen
# to, and one capture of all it plays (88200 bytes a second) in $CAPTURE;
# captured prints how far it has got.
start_sound() {
    quiet_builds
    log "starting a private PulseAudio server with a null sink"
    env -u DISPLAY pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
        --load="module-null-sink sink_name=cap" --load=module-native-protocol-unix \
        >"$E2E_TMP/pulseaudio.log" 2>&1 &
    PULSE_PID=$!
    if ! wait_until 10 sh -c 'pactl info >/dev/null 2>&1'; then
        log "FATAL: the sound server did not answer"
        cat "$E2E_TMP/pulseaudio.log"
        exit 2
    fi
    pactl set-default-sink cap
}
start_capture() {
    CAPTURE="$E2E_TMP/capture.raw"
    parec --latency-msec=20 -d cap.monitor --raw --format=s16le --channels=1 --rate=44100 \
        >"$CAPTURE" 2>"$E2E_TMP/parec.log" &
    EXTRA_PIDS+=($!)
    # The monitor delivers silence while nothing plays; wait until it flows.
    if ! wait_until 10 sh -c "[ \$(stat -c %s '$CAPTURE') -gt 8820 ]"; then
        log "FATAL: the capture from the null sink does not flow"
        cat "$E2E_TMP/parec.log"
        exit 2
    fi
}
captured() { stat -c %s "$CAPTURE"; }
# expect_silence WHO: from 0.3 s on, a second of what the null sink plays is
# silence ("WHO plays silence").
expect_silence() {
    local from to level
    sleep 0.3
    from=$(captured)
    sleep 1
    to=$(captured)
    level=$("$PY" "$E2E_DIR/audio.py" rms "$CAPTURE" "$from" "$to")
    if [ $((to - from)) -lt 44100 ]; then
        fail "the capture stalled: $((to - from)) bytes in 1 s"
    elif [ "$(echo "$level < 5" | bc)" = 1 ]; then
        pass "$1 plays silence (RMS $level over $(((to - from) / 882))0 ms)"
    else
        fail "$1 still plays sound (RMS $level)"
    fi
}

# wait_until SECONDS COMMAND...: poll every 0.1 s; status 0 once COMMAND succeeds.
wait_until() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    while true; do
        "$@" && return 0
        [ "$SECONDS" -ge "$deadline" ] && { "$@"; return; }
        sleep 0.1
    done
}

# The screen, and the main window's size on it in device pixels; a script
# may change them before start_x / start_app (the scaled runs do).
SCREEN_W=1280 SCREEN_H=800
MAIN_W=800 MAIN_H=450

start_x() {
    # -displayfd lets the server pick a free display number itself, race-free;
    # -noreset keeps it from resetting when its first client (xdpyinfo) leaves,
    # which would turn openbox away.
    local fdfile="$E2E_TMP/display"
    Xvfb -displayfd 3 -screen 0 ${SCREEN_W}x${SCREEN_H}x24 -nolisten tcp -noreset 3>"$fdfile" >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    wait_until 10 grep -qs '[0-9]' "$fdfile" || { log "FATAL: Xvfb did not start"; cat "$E2E_TMP/xvfb.log"; exit 2; }
    DISPLAY=":$(head -n1 "$fdfile")"
    export DISPLAY
    wait_until 10 xdpyinfo >/dev/null 2>&1 || { log "FATAL: $DISPLAY does not answer"; exit 2; }
    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    OPENBOX_PID=$!
    # openbox has taken over once it announces itself on the root window.
    wait_until 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        { log "FATAL: openbox did not start"; cat "$E2E_TMP/openbox.log"; exit 2; }
    log "X server $DISPLAY (${SCREEN_W}x${SCREEN_H}) with openbox is up"
}

# The program's visible top-level windows, one "id x y w h" line each.
app_windows() {
    local w
    for w in $(xdotool search --onlyvisible --class vedeni-tepla 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
        echo "$w $X $Y $WIDTH $HEIGHT"
    done
}

# The main window is the program's only MAIN_W x MAIN_H window; the background
# is the full-screen one.
find_windows() {
    local line
    line=$(app_windows | awk -v w="$MAIN_W" -v h="$MAIN_H" '$4 == w && $5 == h' | head -n1)
    [ -n "$line" ] || return 1
    read -r MAIN_WIN WX WY _ _ <<<"$line"
    BG_WIN=$(app_windows | awk -v w="$SCREEN_W" -v h="$SCREEN_H" '$4 == w && $5 == h { print $1 }' | head -n1)
    [ -n "$BG_WIN" ]
}

# start_app: run the program and wait until both windows are mapped and the
# main window has painted its background colour. Sets APP_PID, MAIN_WIN, BG_WIN, WX, WY.
start_app() {
    "${APP_CMD[@]}" >"$E2E_TMP/app.log" 2>&1 &
    APP_PID=$!
    if ! wait_until 15 find_windows; then
        log "FATAL: the program's windows did not appear; its output:"
        cat "$E2E_TMP/app.log"
        app_windows
        exit 1
    fi
    if ! wait_until 10 painted; then
        shot notpainted >/dev/null
        log "FATAL: the main window at $WX,$WY never showed its background colour"
        exit 1
    fi
    log "program running (pid $APP_PID), main window at $WX,$WY"
}

painted() {
    local s
    s=$(shot painting)
    [ "$(pixel "$s" 2 2)" = "247,247,239" ] && [ "$(pixel "$s" $((MAIN_W - 3)) $((MAIN_H - 3)))" = "247,247,239" ]
}

stop_app() {
    stop_pid "$APP_PID"
    APP_PID=""
}

# shot NAME: screenshot of the whole screen; prints the file's path.
shot() {
    local f="$E2E_TMP/$1.ppm"
    import -window root -depth 8 "ppm:$f"
    echo "$f"
}

# Everything below takes coordinates relative to the main window.
pixel() { "$PY" "$E2E_DIR/px.py" pixel "$1" $((WX + $2)) $((WY + $3)); }
# other SHOT X Y W H R,G,B: "N first" — pixels in the box that are not that colour.
other() { "$PY" "$E2E_DIR/px.py" other "$1" $((WX + $2)) $((WY + $3)) "$4" "$5" "$6"; }
dark() { "$PY" "$E2E_DIR/px.py" dark "$1" $((WX + $2)) $((WY + $3)) "$4" "$5"; }
differing() { "$PY" "$E2E_DIR/px.py" diff "$1" "$2" $((WX + $3)) $((WY + $4)) "$5" "$6"; }

# expect_colour SHOT X Y W H R,G,B WHAT: the whole box must be that colour.
expect_colour() {
    local result
    result=$(other "$1" "$2" "$3" "$4" "$5" "$6")
    if [ "${result%% *}" = 0 ]; then
        pass "$7 ($4x$5 at $2,$3 is $6)"
    else
        fail "$7: $result pixels of the ${4}x${5} box at $2,$3 are not $6 (first, screen coordinates: ${result#* })"
    fi
}

# expect_lower_rod PX NAME: waits until the lower rod (593 px long, top
# outline at window y 331) is PX pixels thick in screenshot NAME, then checks
# its white inside, its bottom outline and the background below it. The
# screenshot stays in $E2E_TMP/NAME.ppm.
lower_rod_is() {
    local s bottom=$((330 + LOWER_ROD_PX))
    s=$(shot "$LOWER_ROD_SHOT")
    [ "$(other "$s" 79 332 591 $((LOWER_ROD_PX - 2)) 255,255,255)" = "0 " ] &&
        [ "$(other "$s" 78 "$bottom" 593 1 0,0,0)" = "0 " ] &&
        [ "$(other "$s" 78 $((bottom + 1)) 593 $((395 - bottom)) 247,247,239)" = "0 " ]
}
expect_lower_rod() {
    LOWER_ROD_PX=$1 LOWER_ROD_SHOT=$2
    wait_until 5 lower_rod_is
    local s="$E2E_TMP/$2.ppm" bottom=$((330 + $1))
    expect_colour "$s" 79 332 591 $(($1 - 2)) 255,255,255 "lower rod $1 px: white inside, y 332..$((bottom - 1))"
    expect_colour "$s" 78 "$bottom" 593 1 0,0,0 "lower rod $1 px: bottom outline at y $bottom"
    expect_colour "$s" 78 $((bottom + 1)) 593 $((395 - bottom)) 247,247,239 "lower rod $1 px: background below it"
}

# expect_unchanged BEFORE NAME X Y W H WHAT: waits until the box looks in a
# new screenshot NAME ($E2E_TMP/NAME.ppm) exactly as in BEFORE.
box_unchanged() { [ "$(differing "$UNCHANGED_BEFORE" "$(shot "$UNCHANGED_NAME")" "${UNCHANGED_BOX[@]}")" = 0 ]; }
expect_unchanged() {
    UNCHANGED_BEFORE=$1 UNCHANGED_NAME=$2 UNCHANGED_BOX=("$3" "$4" "$5" "$6")
    if wait_until 5 box_unchanged; then
        pass "$7"
    else
        fail "$7: $(differing "$1" "$E2E_TMP/$2.ppm" "$3" "$4" "$5" "$6") pixels of the ${5}x${6} box at $3,$4 still differ"
    fi
}

# point_at SCREEN_X SCREEN_Y: move the pointer there and wait until it has
# arrived. (mousemove --sync waits for a motion, so it would hang for seconds
# when the pointer is there already.)
point_at() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    [ "$X" = "$1" ] && [ "$Y" = "$2" ] && return 0
    xdotool mousemove --sync "$1" "$2"
}

click() {
    point_at $((WX + $1)) $((WY + $2))
    xdotool click 1
}

# hover X Y: move the pointer to window coordinates without clicking.
hover() { point_at $((WX + $1)) $((WY + $2)); }

key() { xdotool key --delay 30 "$@"; }

# wait_exit SECONDS: wait for the program to end; sets EXIT_STATUS to its exit
# status, or to "running" if it did not end in time.
wait_exit() {
    EXIT_STATUS=running
    wait_until "$1" sh -c "! kill -0 $APP_PID 2>/dev/null" || return 0
    EXIT_STATUS=0
    wait "$APP_PID" || EXIT_STATUS=$?
    APP_PID=""
}

finish() {
    if [ "$FAILURES" -eq 0 ]; then
        log "all checks passed"
        exit 0
    fi
    log "$FAILURES check(s) failed"
    exit 1
}
