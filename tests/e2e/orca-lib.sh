# shellcheck shell=bash disable=SC2034
# Orca on a private accessibility bus, its speech read from its debug log
# (it speaks to no synthesizer here). Sourced after lib.sh, after start_x:
#   start_orca; hear FROM SECONDS PATTERN WHAT; expect_key KEY PATTERN WHAT;
#   expect_tab PATTERN WHAT; expect_no_bare_number FROM;
#   expect_run_announced FROM T0 SEP (after Space on Start, a tenfold run of
#   the thinnest lower rod)

start_orca() {
    # Orca without a speech server: what it says is in its log all the
    # same, at once rather than at a voice's pace. With one it starts
    # speech-dispatcher, which on a machine without a sound server never
    # answers, and Orca's main thread waits on it for good; with a sound
    # server, Say All waits on the voice and stalled on the page. Its pace
    # and its answers to keys are timed, so the builds beside the tests
    # pause.
    quiet_builds
    # A private session bus with the accessibility bus on it; the program joins
    # it without a desktop asking.
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$E2E_TMP/bus" 4>"$E2E_TMP/bus.pid" ||
        { log "FATAL: no session bus"; exit 2; }
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus")
    export DBUS_SESSION_BUS_ADDRESS
    EXTRA_PIDS+=("$(head -n1 "$E2E_TMP/bus.pid")")
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/atspi.log" 2>&1 &
    EXTRA_PIDS+=($!)
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
    bus_up() { dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; }
    wait_until 10 bus_up || { log "FATAL: the accessibility bus did not start"; cat "$E2E_TMP/atspi.log"; exit 2; }

    ORCA_LOG="$E2E_TMP/orca.log"
    mkdir -p "$HOME/.local/share/orca"
    # Orca writes its debug file in blocks; line by line, a test can follow
    # it. Without speech-dispatcher's client library Orca finds no speech
    # server, as on a machine without one, and starts none.
    cat >"$E2E_TMP/orca-lines.py" <<'EOF'
import builtins, runpy, sys
sys.modules["speechd"] = None
log = sys.argv[sys.argv.index("--debug-file") + 1]
plain_open = builtins.open
def line_open(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode and not args:
        kwargs.setdefault("buffering", 1)
    return plain_open(file, mode, *args, **kwargs)
builtins.open = line_open
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
EOF
    /usr/bin/python3 "$E2E_TMP/orca-lines.py" --replace --debug-file "$ORCA_LOG" >"$E2E_TMP/orca-out.log" 2>&1 &
    EXTRA_PIDS+=($!)
    wait_until 20 grep -qs "SPEECH OUTPUT" "$ORCA_LOG" || wait_until 10 grep -qs "ORCA: " "$ORCA_LOG" ||
        { log "FATAL: Orca did not start"; tail -n 20 "$E2E_TMP/orca-out.log"; exit 2; }
    sleep 2
}

# orca_stopped FROM WHAT: Orca's log has not grown since line FROM, though
# WHAT should have made it write at once: it stopped answering. Says what
# it last did and said, and ends the test.
orca_stopped() {
    [ "$(lines)" -le "$1" ] || return 0
    log "FATAL: Orca stopped answering: nothing in its log since $2"
    log "Orca's last words: '$(said_since 0 | tail -n1)'; its log ends:"
    tail -n 5 "$ORCA_LOG" | cut -c1-200 | sed 's/^/    /'
    FAILURES=$((FAILURES + 1))
    exit 1
}

# Everything Orca has said since line $1 of its log, one utterance a line.
said_since() { tail -n +"$(($1 + 1))" "$ORCA_LOG" | sed -n "s/^.*SPEECH OUTPUT: '\(.*\)'.*$/\1/p"; }
lines() { wc -l <"$ORCA_LOG"; }
# hear FROM SECONDS PATTERN DESCRIPTION: Orca says something matching PATTERN.
hear() {
    local from=$1 limit=$2 pattern=$3 what=$4
    heard() { said_since "$from" | grep -qE "$pattern"; }
    if wait_until "$limit" heard; then
        pass "Orca says $what: '$(said_since "$from" | grep -E "$pattern" | head -n1)'"
    else
        orca_stopped "$from" "line $from, $limit s ago, when it was to say $what"
        fail "Orca did not say $what (/$pattern/); it said: $(said_since "$from" | tr '\n' '|' | tail -c 600)"
    fi
}

# expect_key KEY PATTERN WHAT: a key, and Orca answers it with PATTERN.
# Orca logs every key it is handed at once; a log that stays still means
# Orca hangs, and waiting on would only run into the test's timeout.
expect_key() {
    local n
    n=$(lines)
    key "$1"
    wait_until 20 sh -c "[ \$(wc -l <'$ORCA_LOG') -gt $n ]" || orca_stopped "$n" "the key $1, 20 s ago"
    hear "$n" 20 "$2" "$3"
}
# expect_tab PATTERN WHAT: Tab, and Orca names the next control.
expect_tab() { expect_key Tab "$@"; }
# expect_no_bare_number FROM: since log line FROM no slider position was
# said as a bare number instead of its words.
expect_no_bare_number() {
    if said_since "$1" | grep -qxE "[0-9]+"; then
        fail "Orca said a bare slider position: $(said_since "$1" | grep -xE '[0-9]+' | head -n3 | tr '\n' ' ')"
    else
        pass "no bare slider position was said"
    fi
}

# expect_run_announced FROM T0 SEP: what Orca said of a run since log line
# FROM (Space on Start at SECONDS T0): the readings during it, calmly, and
# the final ones at its end, with SEP for the decimal separator.
expect_run_announced() {
    local n=$1 t0=$2 sep=$3 run count last first
    # Orca answers each key the program hands it; on a busy machine that can
    # take seconds, and the run starts only then.
    wait_until 60 sh -c "grep -c 'SPEECH OUTPUT.*Čas ohřevu dolní tyče 30[.,]00 s' '$ORCA_LOG' | grep -qv '^0$'"
    run=$(said_since "$n" | grep -E "Teplota|Čas")
    count=$(grep -c . <<<"$run")
    log "announcements of the run ($count in $((SECONDS - t0)) s):"
    sed 's/^/    /' <<<"$run"
    if [ "$count" -ge 2 ]; then pass "Orca spoke the readings $count times during the run"; else fail "Orca spoke the readings $count times"; fi
    last=$(tail -n1 <<<"$run")
    grep -q "Čas ohřevu dolní tyče 30${sep}00 s" <<<"$last" && pass "the last announcement has the lower rod's final time" ||
        fail "the last announcement lacks the lower rod's final time 30${sep}00 s: '$last'"
    grep -q "Teplota dolní tyče 100 °C" <<<"$run" && pass "the lower rod's final temperature was said" ||
        fail "the lower rod's final temperature was never said"
    grep -q "Teplota horní tyče 100 °C" <<<"$run" && pass "the upper rod's final temperature was said" ||
        fail "the upper rod's final temperature was never said"
    first=$(head -n1 <<<"$run")
    [ "$first" != "$last" ] && pass "the readings changed between announcements" || fail "only one announcement: '$first'"
}
