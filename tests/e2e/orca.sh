#!/bin/bash
# What Orca really says of the program, read from its debug log (it speaks
# to no synthesizer here): Tab through every control and hear each one's
# name and role, move the lower rod's slider and hear its cross-section in
# cm², the speed in words, Start, Pauza, Pokračovat and Reset confirmed, a
# tenfold run with the readings during it and the final ones at its end.
# Only the keyboard is used.
source "$(dirname "$0")/lib.sh" "$1"

case "$APP" in *.exe) log "SKIP: Orca reads Linux programs only"; exit 0 ;; esac
command -v orca >/dev/null || { log "FATAL: orca is not installed (scripts/setup test)"; exit 2; }

start_x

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
# Orca writes its debug file in blocks; line by line, a test can follow it.
cat >"$E2E_TMP/orca-lines.py" <<'EOF'
import builtins, runpy, sys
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

start_app
# Numbers as the regional settings write them.
sep=$(LC_ALL="${LC_ALL:-${LC_NUMERIC:-${LANG:-C}}}" "$PY" -c 'import locale; locale.setlocale(locale.LC_ALL, ""); print(locale.localeconv()["decimal_point"])' 2>/dev/null || echo .)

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
        fail "Orca did not say $what (/$pattern/); it said: $(said_since "$from" | tr '\n' '|' | tail -c 600)"
    fi
}

hear 0 10 "Vedení tepla" "the window's name"
hear 0 5 "^Start$|Start push button|push button" "the first control with the focus"

# Start, Pauza (disabled), Reset, the lower rod's slider, the speed slider,
# the two commentary buttons, the close glyph.
expect_tab() {
    local n
    n=$(lines)
    key Tab
    hear "$n" 20 "$1" "$2"
}
expect_tab "Reset" "Reset"
expect_tab "Průřez dolní tyče 10[.,]00 cm²" "the lower rod's slider with its cross-section"
n=$(lines)
key Left
hear "$n" 20 "9[.,]90 cm²" "the new cross-section after Left"
n=$(lines)
key Home
hear "$n" 20 "1[.,]00 cm²" "the thinnest cross-section after Home"
if said_since 0 | grep -qxE "[0-9]+"; then
    fail "Orca said a bare slider position: $(said_since 0 | grep -xE '[0-9]+' | head -n3 | tr '\n' ' ')"
else
    pass "no bare slider position was said"
fi
expect_tab "Rychlost animace normální" "the speed slider, normal"
n=$(lines)
key Home
hear "$n" 20 "poloviční" "half speed after Home"
expect_tab "Spustit komentář" "the commentary button"
expect_tab "Zastavit komentář" "the stop button"
expect_tab "Zavřít" "the close glyph"
said_since 0 | grep -E "Spustit komentář|Zastavit komentář|Zavřít" | grep -q "push button" &&
    pass "the picture buttons are push buttons to Orca" || fail "Orca gave the picture buttons no push-button role"

# Start at half speed (the lower rod takes a minute), then Pauza,
# Pokračovat and Reset, each confirmed.
expect_tab "^Start" "Start again"
n=$(lines)
key space
hear "$n" 20 "Teplota horní tyče [0-9]+ °C" "the readings once Start is pressed"
expect_tab "Pauza" "the pause button, now enabled"
n=$(lines)
key space
hear "$n" 20 "^Pokračovat" "Pokračovat once Pauza is pressed"
n=$(lines)
key space
hear "$n" 20 "^Pauza" "Pauza once Pokračovat is pressed"
expect_tab "Reset" "Reset"
n=$(lines)
key space
hear "$n" 20 "Teplota horní tyče 0 °C" "the cleared readings once Reset is pressed"

# The speed slider to tenfold, then round to Start.
expect_tab "Průřez dolní tyče 1[.,]00 cm²" "the lower rod's slider, unlocked again"
expect_tab "Rychlost animace poloviční" "the speed slider, half"
n=$(lines)
key End
hear "$n" 20 "desetinásobná" "tenfold speed after End"
key Tab Tab Tab Tab

# Space on Start: a run of the thinnest lower rod at tenfold speed
# (about 3 s).
n=$(lines)
t0=$SECONDS
key space
hear "$n" 20 "Teplota horní tyče [0-9]+ °C" "the upper rod's temperature during the run"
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

finish
