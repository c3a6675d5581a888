#!/bin/bash
# The pictures at 200 % and 300 %: the title, the close glyph and both
# commentary pictures, in their normal looks and under the pointer, are the
# drawings made for that scale (assets/*_2x, *_3x), not the 100 % pictures
# scaled up. For the Windows program the display's DPI (192, 288) in its
# Wine prefix.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/scale.sh"

SCREEN_W=2560 SCREEN_H=1600
ASSETS=$E2E_DIR/../../assets
# Mean difference per channel (0..255) allowed between a picture on the
# screen and its drawing (decoders may round a JPEG's colours apart), and
# the least by which it must differ from the 100 % picture scaled up.
SAME_AS_DRAWING=1.5
UNLIKE_UPSCALE=3

# Each picture: its name, the 1x file's stem and its box in layout pixels.
PICTURES=(
    "title title 8 8 373 26"
    "close-glyph close 786 8 10 10"
    "commentary kom 696 40 94 27"
    "commentary-off kom_nop 696 80 25 27"
)

if [ -n "$WINE_PREFIX" ]; then
    SETTINGS=("2 LogPixels:192" "3 LogPixels:288")
else
    SETTINGS=("2 Xft.dpi:192" "3 QT_SCALE_FACTOR=3")
fi
dpi_prefixes "${SETTINGS[@]}"

# drawing STEM: the PPM of the drawing made for $SCALE; upscaled STEM: the
# 1x picture scaled up to it, smoothly, as the programs did before.
one_file() { local f; for f in "$ASSETS/$1".*; do [ -e "$f" ] && { echo "$f"; return; }; done; }
drawing() {
    local out="$E2E_TMP/$1-${SCALE}x.ppm"
    [ -e "$out" ] || convert "$(one_file "$1_${SCALE}x")" -depth 8 "ppm:$out"
    echo "$out"
}
upscaled() {
    local out="$E2E_TMP/$1-up${SCALE}.ppm"
    [ -e "$out" ] || convert "$(one_file "$1")" -filter Triangle -resize "$((SCALE * 100))%" -depth 8 "ppm:$out"
    echo "$out"
}
mad_at() { "$PY" "$E2E_DIR/px.py" mad-at "$1" $((WX + $2 * SCALE)) $((WY + $3 * SCALE)) "$4"; }
shows() { [ "$(awk -v m="$(mad_at "$(shot look)" "$1" "$2" "$(drawing "$3")")" -v t="$SAME_AS_DRAWING" 'BEGIN { print m <= t }')" = 1 ]; }

# check_picture WHAT STEM X Y: the picture in the last shot against its
# drawing and against the upscale.
check_picture() {
    local what=$1 stem=$2 x=$3 y=$4 mine up s
    s=$(shot "$what-$SCALE")
    mine=$(mad_at "$s" "$x" "$y" "$(drawing "$stem")")
    up=$(mad_at "$s" "$x" "$y" "$(upscaled "$stem")")
    if awk -v m="$mine" -v u="$up" -v a="$SAME_AS_DRAWING" -v b="$UNLIKE_UPSCALE" 'BEGIN { exit !(m <= a && u >= b) }'; then
        pass "$SCALE: $what is ${stem}_${SCALE}x (differs from it by $mine, from the 1x scaled up by $up)"
    else
        fail "$SCALE: $what differs from ${stem}_${SCALE}x by $mine (allowed: $SAME_AS_DRAWING), from the 1x scaled up by $up (at least $UNLIKE_UPSCALE)"
    fi
}

start_x
for setting in "${SETTINGS[@]}"; do
    read -r SCALE how <<<"$setting"
    log "$SCALE: $how"
    use_scale "$how"
    MAIN_W=$((800 * SCALE)) MAIN_H=$((450 * SCALE))
    start_app
    point_at 0 0
    for p in "${PICTURES[@]}"; do
        read -r what stem x y _ _ <<<"$p"
        check_picture "$what" "$stem" "$x" "$y"
    done
    # Under the pointer each commentary picture turns red, and back.
    for p in "commentary kom_cer kom 696 40" "commentary-off kom_cer_nop kom_nop 696 80"; do
        read -r what lit stem x y <<<"$p"
        hover $(((x + 10) * SCALE)) $(((y + 10) * SCALE))
        wait_until 5 shows "$x" "$y" "$lit"
        check_picture "$what, under the pointer" "$lit" "$x" "$y"
        point_at 0 0
        wait_until 5 shows "$x" "$y" "$stem"
        check_picture "$what, the pointer gone" "$stem" "$x" "$y"
    done
    stop_app
    end_scale
done

finish
