#!/usr/bin/env bash
# Whether two builds of the Windows program leave the same screen, pixel
# for pixel, after a full run (tests/e2e/full-run.sh) at scale 1 in
# the same Wine prefix: for a change that must not show, against a build
# of the commit before it.
#   bench/windows/same-screen.sh OLD.exe NEW.exe    (prefix: VT_WINEPREFIX or NEW's build tree's)
here=$(cd "$(dirname "$0")" && pwd)
new=$(realpath "${2:?usage: $0 OLD.exe NEW.exe}")
old=$(realpath "${1:?usage: $0 OLD.exe NEW.exe}")
export VT_WINEPREFIX=${VT_WINEPREFIX:-$(dirname "$new")/../../wineprefix}
source "$here/../../tests/e2e/lib.sh" "$new"
source "$here/../../tests/e2e/full-run.sh"

start_x
use_app "$old"
final old
use_app "$new"
final new
differ=$("$PY" "$E2E_DIR/px.py" diff "$E2E_TMP/old.ppm" "$E2E_TMP/new.ppm" "$new_X" "$new_Y" "$MAIN_W" "$MAIN_H")
if [ "$old_X,$old_Y" = "$new_X,$new_Y" ] && [ "$differ" = 0 ]; then
    pass "the two windows are the same, pixel for pixel ($MAIN_W x $MAIN_H)"
else
    fail "$differ pixels of the window differ (old at $old_X,$old_Y, new at $new_X,$new_Y)"
fi
VT_E2E_KEEP=1
finish
