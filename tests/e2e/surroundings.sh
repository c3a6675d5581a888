#!/bin/bash
# Poor surroundings: no usable fonts, no sound server, no readable regional
# settings. The window must still appear and work; the commentary is silent.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/layout.sh"

start_x

# A font configuration that knows no fonts at all, and a locale that does
# not exist. No sound server runs in this test.
cat >"$E2E_TMP/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/nonexistent</dir><cachedir>/nonexistent-cache</cachedir></fontconfig>
CONF
export FONTCONFIG_FILE="$E2E_TMP/fonts.conf" LC_ALL=xx_NOWHERE.UTF-8 QT_QPA_FONTDIR=/nonexistent
export PULSE_SERVER=unix:/nonexistent/native
start_app
before=$(shot start)

log "the rods are drawn as usual"
expect_colour "$before" 79 204 591 63 255,255,255 "upper rod body is white"
expect_colour "$before" 79 332 591 63 255,255,255 "lower rod body is white"

log "the commentary button with no sound server"
click 740 53
sleep 1
if kill -0 "$APP_PID" 2>/dev/null; then
    pass "the program is still running after the commentary was asked for"
else
    fail "the program ended when the commentary was asked for"
fi
click 708 93

log "a run still works: tenfold speed, Start, both bars full"
click 256 126
key End
click "${START[@]}"
full() {
    local s
    s=$(shot running)
    [ "$(pixel "$s" 660 230)" = "255,0,0" ] && [ "$(pixel "$s" 660 340)" = "255,0,0" ]
}
if wait_until 10 full; then
    pass "both red bars reached the end of their rods"
else
    fail "the bars did not fill (see the screenshots)"
fi
finish
