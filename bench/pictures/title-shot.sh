#!/bin/bash
# The title as a program draws it at a scale: runs PROGRAM (the Linux or the
# Windows one) under an Xvfb of its own at QT_SCALE_FACTOR=SCALE (for a
# Windows program the display's DPI, 96 x SCALE) and writes the title's box
# of the screen to OUT, for edges.py --shot OUT 0 0 W H.
#   bench/pictures/title-shot.sh PROGRAM SCALE OUT
set -u
program=${1:?usage: title-shot.sh PROGRAM SCALE OUT} scale=${2:?} out=${3:?}
source "$(dirname "$0")/../../tests/e2e/lib.sh" "$program"
SCREEN_W=$((820 * scale)) SCREEN_H=$((470 * scale))
MAIN_W=$((800 * scale)) MAIN_H=$((450 * scale))
if [ -n "$WINE_PREFIX" ]; then
    APP_CMD=("$E2E_DIR/../windows/at-dpi" $((96 * scale)) "$WINE_PREFIX" "$APP")
    WINE_PREFIX=$WINE_PREFIX-$((96 * scale))
else
    export QT_SCALE_FACTOR=$scale
fi
start_x
start_app
point_at 0 0
convert "$(shot title)" -crop "$((373 * scale))x$((26 * scale))+$((WX + 8 * scale))+$((WY + 8 * scale))" +repage "$out"
stop_app
log "wrote $out ($((373 * scale)) x $((26 * scale)))"
finish
