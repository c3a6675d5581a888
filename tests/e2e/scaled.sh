#!/bin/bash
# The program at the desktop's scale factor, on a 2560 x 1600 screen: 200 %
# from the X server's Xft.dpi, 150 % asked of Qt by hand; for the Windows
# program, the display's DPI (192, 144) in its Wine prefix. The window keeps
# the layout at that scale, centred on the black background, and looks like
# the 100 % window, only sharper: scaled back down, region by region, it
# matches a 100 % screenshot taken on the same screen. A run fills both bars
# to the rods' ends.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/layout.sh"
source "$E2E_DIR/scale.sh"

SCREEN_W=2560 SCREEN_H=1600
# Each region: its name, the mean difference per channel (0..255) allowed
# between the 100 % window and the scaled one brought back to 800 x 450,
# and its box in layout pixels. Rods and bars are plain rectangles on whole
# layout pixels: the same. Pictures and the big readings move by the
# smoothing of a scale up and back down. The small texts are MS Sans Serif,
# a font of bitmaps only, drawn above 100 % in an outline font of the same
# widths, and the native controls draw 1-pixel lines one device pixel wide.
REGIONS=(
    "upper-rod 0.5 78 203 593 65"
    "lower-rod 0.5 78 331 593 65"
    "title-picture 10 8 8 373 26"
    "speaker-pictures 10 696 40 94 67"
    "cross-sections 10 32 165 115 36"
    "left-readings 10 8 219 69 160"
    "right-readings 10 676 200 124 200"
    "group-box 20 16 56 185 105"
    "speed-label-and-slider 20 216 96 84 61"
    "buttons 20 416 56 75 105"
    "whole-window 3 0 0 800 450"
)

# The Windows program is held to the same allowances: its backend scales
# the same way (rectangles on scaled edges, pictures smoothed, MS Sans Serif
# in an outline stand-in of its widths). Under Wine 8 it differed by up to
# 7.7 in the pictures, 6.4 in the small texts and 13.6 in the native controls.
if [ -n "$WINE_PREFIX" ]; then
    SETTINGS=("2 LogPixels:192" "1.5 LogPixels:144")
else
    SETTINGS=("2 Xft.dpi:192" "1.5 QT_SCALE_FACTOR=1.5")
fi

dpi_prefixes "${SETTINGS[@]}"

start_x

# scaled V: V (layout pixels) in device pixels at the current scale, rounded down.
scaled() { awk -v v="$1" -v s="$SCALE" 'BEGIN { printf "%d", v * s + 1e-9 }'; }
# window SHOT NAME: the main window cut out and brought to 800 x 450.
window() {
    convert "$1" -crop "${MAIN_W}x${MAIN_H}+$WX+$WY" +repage -filter Box -resize '800x450!' "$E2E_TMP/$2.ppm"
    echo "$E2E_TMP/$2.ppm"
}
scaled_finished() {
    local s y
    s=$(shot "$1")
    for y in $UPPER_ROW $LOWER_ROW; do
        # The rod's inside, from the first whole device pixel right of the
        # left outline to the right outline, on the rod's middle row.
        [ "$(other "$s" $(($(scaled 79) + 1)) "$(scaled $y)" $(($(scaled 670) - $(scaled 79) - 1)) 1 $RED)" = "0 " ] ||
            return 1
    done
}
# compare NAME MINE REF: each region of the scaled window against the 100 % one.
compare() {
    local name=$1 mine=$2 ref=$3 region what allowed x y w h mad
    for region in "${REGIONS[@]}"; do
        read -r what allowed x y w h <<<"$region"
        mad=$("$PY" "$E2E_DIR/px.py" mad "$ref" "$mine" "$x" "$y" "$w" "$h")
        if awk -v m="$mad" -v t="$allowed" 'BEGIN { exit !(m <= t) }'; then
            pass "$name, $what: differs from 100 % by $mad on average (allowed: $allowed)"
        else
            fail "$name, $what: differs from 100 % by $mad on average (allowed: $allowed)"
        fi
    done
}
start_run() {
    click "$(scaled "${START[0]}")" "$(scaled "${START[1]}")"
    if wait_until 15 scaled_finished "$1"; then
        pass "$SCALE: both red bars reach the rods' right ends"
    else
        fail "$SCALE: the bars did not fill the rods within 15 s"
    fi
}

log "100 %: the reference"
SCALE=1
start_app
ref_idle=$(window "$(shot idle-1)" ref-idle)
start_run done-1
ref_done=$(window "$E2E_TMP/done-1.ppm" ref-done)
stop_app

for setting in "${SETTINGS[@]}"; do
    read -r SCALE how <<<"$setting"
    log "$SCALE: $how"
    use_scale "$how"
    MAIN_W=$(scaled 800) MAIN_H=$(scaled 450)
    start_app
    cx=$(((SCREEN_W - MAIN_W) / 2)) cy=$(((SCREEN_H - MAIN_H) / 2))
    # A centre that falls between device pixels may go either way.
    if [ $((WX - cx)) -ge 0 ] && [ $((WX - cx)) -le 1 ] && [ $((WY - cy)) -ge 0 ] && [ $((WY - cy)) -le 1 ]; then
        pass "$SCALE: the ${MAIN_W}x$MAIN_H window is centred (at $WX,$WY)"
    else
        fail "$SCALE: the ${MAIN_W}x$MAIN_H window is at $WX,$WY; centred would be $cx,$cy"
    fi
    s=$(shot "idle-$SCALE")
    box=$("$PY" "$E2E_DIR/px.py" bbox "$s" 247,247,239)
    [ "$box" = "$WX $WY $MAIN_W $MAIN_H" ] && pass "$SCALE: the window's colour fills exactly its box" ||
        fail "$SCALE: the area of the window's colour is '$box', expected '$WX $WY $MAIN_W $MAIN_H'"
    for band in "0 0 $SCREEN_W $WY" "0 $((WY + MAIN_H)) $SCREEN_W $((SCREEN_H - WY - MAIN_H))" \
                "0 $WY $WX $MAIN_H" "$((WX + MAIN_W)) $WY $((SCREEN_W - WX - MAIN_W)) $MAIN_H"; do
        read -r x y w h <<<"$band"
        n=$("$PY" "$E2E_DIR/px.py" other "$s" "$x" "$y" "$w" "$h" 0,0,0)
        [ "${n%% *}" = 0 ] && pass "$SCALE: the screen around the window is black (${w}x$h at $x,$y)" ||
            fail "$SCALE: $n pixels of the ${w}x$h band at $x,$y are not black"
    done
    compare "$SCALE, before a run" "$(window "$s" "idle-$SCALE-down")" "$ref_idle"
    start_run "done-$SCALE"
    s="$E2E_TMP/done-$SCALE.ppm"
    for y in $UPPER_ROW $LOWER_ROW; do
        # The bar ends where the rod's right outline begins.
        expect_colour "$s" "$(scaled 670)" "$(scaled $y)" $(($(scaled 671) - $(scaled 670))) 1 0,0,0 \
            "$SCALE: the rod's right outline at row $y is still there, right of the bar"
    done
    compare "$SCALE, after a run" "$(window "$s" "done-$SCALE-down")" "$ref_done"
    stop_app
    end_scale
done

finish
