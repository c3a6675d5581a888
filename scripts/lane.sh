# shellcheck shell=bash
# The build lane's pause, between scripts/parts.sh, which runs the lane, and
# tests/e2e/lib.sh, whose tests ask for quiet: a test that listens to
# real-time output leaves quiet.PID in the lane's folder and stops the lane;
# the lane goes on once no living test has one (a test that was killed
# cannot take its own away).
#   lane_quiet DIR PGID PID    lane_resume DIR PGID
lane_quiet() {
    : >"$1/quiet.$3"
    kill -STOP -- "-$2" 2>/dev/null
    return 0
}
lane_resume() {
    local f
    for f in "$1"/quiet.*; do
        [ -e "$f" ] || continue
        kill -0 "${f##*.}" 2>/dev/null && return 0
        rm -f "$f"
    done
    kill -CONT -- "-$2" 2>/dev/null
    return 0
}
