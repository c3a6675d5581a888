#!/usr/bin/env bash
# The Windows program beside the Linux one at the same moment of a run: the
# lower rod at 1,00 cm2, tenfold speed, Start, both bars full, under Czech
# regional settings ("3,00 s", "30,00 s"). The two windows are compared
# region by region (compare.py): a reading with a full stop instead of the
# comma ends higher and fails.
#   tests/windows/compare.sh LINUX-PROGRAM WINDOWS-PROGRAM.exe
source "$(dirname "$0")/../e2e/lib.sh" "$1"
WINDOWS_APP=${2:?usage: $0 LINUX-PROGRAM WINDOWS-PROGRAM.exe}

source "$E2E_DIR/full-run.sh"

# Czech settings without touching the system: a private compiled locale,
# which Wine turns into the user's regional settings.
localedef -i cs_CZ -f UTF-8 "$E2E_TMP/cs_CZ.UTF-8" 2>/dev/null || true
export LOCPATH=$E2E_TMP LC_ALL=cs_CZ.UTF-8

start_x
log "the Linux program"
final linux
use_app "$WINDOWS_APP"
log "the Windows program under Wine"
final windows
if "$PY" "$E2E_DIR/compare.py" "$E2E_TMP/linux.ppm" "$linux_X" "$linux_Y" \
    "$E2E_TMP/windows.ppm" "$windows_X" "$windows_Y" Linux Windows >"$E2E_TMP/compare.log"; then
    pass "the two windows agree region by region"
else
    fail "the two windows differ:"
fi
cat "$E2E_TMP/compare.log"
finish
