# shellcheck shell=bash
# Runs scripts/test in parts and says where its time went. Builds go into a
# second lane: they compile at the lowest priority while the first lane's
# tests run, on the cores the tests leave idle (most tests wait on X,
# Wine, browsers or Orca), so the tests keep the machine they expect.
#   part NAME COMMAND...     run it now, timed
#   build NAME COMMAND...    queue it in the build lane (started by builds_start)
#   builds_start             start the queued builds, one after another
#   await NAME               wait until that build has ended; fails as it failed
#   parts_report             the table of parts (also printed on exit)
# A test that listens to real-time output (the commentary from a sound
# server, Orca's speech) pauses the lane while it runs (tests/e2e/lib.sh:
# quiet_builds), so a compiler never takes the sound's time.

# shellcheck source=SCRIPTDIR/lane.sh
source "$(dirname "${BASH_SOURCE[0]}")/lane.sh"

PARTS_T0=$SECONDS
PARTS_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vt-test-parts.XXXXXX")
PARTS_LANE_PID=""
declare -a PARTS_QUEUE=()

# record NAME START END: one row of the table (seconds since scripts/test began).
parts_record() { printf '%s\t%s\t%s\n' "$1" "$2" "$3" >>"$PARTS_DIR/table"; }

part() {
  local name=$1 start=$((SECONDS - PARTS_T0)) rc=0
  shift
  echo "=== $name"
  "$@" || rc=$?
  parts_record "$name" "$start" $((SECONDS - PARTS_T0))
  if ((rc != 0)); then
    echo "=== $name failed (exit status $rc)" >&2
    return "$rc"
  fi
}

build() {
  local name=$1
  shift
  printf '%q ' "$@" >"$PARTS_DIR/${name// /_}.cmd"
  PARTS_QUEUE+=("$name")
}

builds_start() {
  # A process group of its own, so that an early end stops its compilers too.
  set -m
  (
    local name file rc start
    for name in "${PARTS_QUEUE[@]}"; do
      file=$PARTS_DIR/${name// /_}
      start=$((SECONDS - PARTS_T0))
      rc=0
      nice -n 19 ionice -c 3 bash -c "$(cat "$file.cmd")" >"$file.log" 2>&1 </dev/null || rc=$?
      parts_record "$name (build lane)" "$start" $((SECONDS - PARTS_T0))
      echo "$rc" >"$file.rc"
      # A failed build leaves its tests nothing to run; the rest still builds.
    done
  ) &
  PARTS_LANE_PID=$!
  set +m
  export VT_BUILD_LANE=$PARTS_LANE_PID VT_BUILD_LANE_DIR=$PARTS_DIR
}


await() {
  local name=$1 file=$PARTS_DIR/${1// /_} start=$((SECONDS - PARTS_T0)) rc
  until [[ -e $file.rc ]]; do
    kill -0 "$PARTS_LANE_PID" 2>/dev/null || { echo "=== the build lane ended before $name" >&2; return 1; }
    lane_resume "$PARTS_DIR" "$PARTS_LANE_PID"
    sleep 1
  done
  ((SECONDS - PARTS_T0 - start < 2)) || parts_record "waiting for $name" "$start" $((SECONDS - PARTS_T0))
  rc=$(cat "$file.rc")
  if ((rc != 0)); then
    echo "=== building $name failed (exit status $rc); its log:" >&2
    tail -n 60 "$file.log" >&2
    return "$rc"
  fi
  echo "=== $name built ($(tail -n 1 "$file.log"))"
}

parts_report() {
  [[ -s $PARTS_DIR/table ]] || return 0
  local load
  read -r load _ </proc/loadavg
  echo
  echo "Where the time went (seconds from the start; load average now $load):"
  sort -t $'\t' -k2,2n "$PARTS_DIR/table" |
    awk -F'\t' '{ printf "  %-40s %5d .. %5d  %5d s\n", $1, $2, $3, $3 - $2 }'
  printf '  %-40s %20d s\n' "in all" $((SECONDS - PARTS_T0))
}

parts_end() {
  local rc=$?
  parts_report
  if [[ -n $PARTS_LANE_PID ]] && kill -0 "$PARTS_LANE_PID" 2>/dev/null; then
    kill -TERM -- "-$PARTS_LANE_PID" 2>/dev/null
    kill -CONT -- "-$PARTS_LANE_PID" 2>/dev/null
  fi
  rm -rf "$PARTS_DIR"
  exit "$rc"
}
trap parts_end EXIT
