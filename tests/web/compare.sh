#!/usr/bin/env bash
# The web page beside the Linux program at scale 1, region by region, with
# the tolerances of the Windows comparison (tests/e2e/compare.py: pictures,
# rods and bars to the pixel, texts' ink within 2 px and 25 %), at two
# moments whose readings are fixed: as both start, and at the end of a
# tenfold run of the lower rod at 1,00 cm² under Czech settings ("3,00 s",
# "30,00 s"). The Linux program runs on our Xvfb as the end-to-end tests run
# it, the page in headless Chromium at devicePixelRatio 1 (compare-page.mjs).
#   tests/web/compare.sh PAGE-BUILD-DIR LINUX-BUILD-DIR
# (the page's build, with src/app/vedeni-tepla.html, and the normal build,
# with src/app/vedeni-tepla)
usage="usage: $0 PAGE-BUILD-DIR LINUX-BUILD-DIR"
page_dir=$(realpath -m "${1:?$usage}/src/app")
source "$(dirname "$0")/../e2e/lib.sh" "${2:?$usage}/src/app/vedeni-tepla"
source "$E2E_DIR/full-run.sh"
[ -e "$page_dir/vedeni-tepla.html" ] || { log "FATAL: no page at $page_dir/vedeni-tepla.html"; exit 2; }

# Czech settings for the Linux program without touching the system: a
# private compiled locale. The page gets cs-CZ from Chromium.
localedef -i cs_CZ -f UTF-8 "$E2E_TMP/cs_CZ.UTF-8" 2>/dev/null || true
export LOCPATH=$E2E_TMP LC_ALL=cs_CZ.UTF-8

start_x
log "the Linux program"
final linux
stop_pid "$OPENBOX_PID"; OPENBOX_PID=""
stop_pid "$XVFB_PID"; XVFB_PID=""

log "the page in headless Chromium"
if ! place=$(node "$E2E_DIR/../web/compare-page.mjs" "$page_dir" "$E2E_TMP" 2>"$E2E_TMP/page.log"); then
    fail "the page did not get through the run:"
    cat "$E2E_TMP/page.log"
    finish
fi
read -r page_X page_Y <<<"$place"

# shellcheck disable=SC2154  # final (e2e/full-run.sh) sets linux_X and linux_Y
for moment in start end; do
    convert "$E2E_TMP/page-$moment.png" -depth 8 "ppm:$E2E_TMP/page-$moment.ppm"
    linux=$E2E_TMP/linux-$moment.ppm
    [ "$moment" = end ] && linux=$E2E_TMP/linux.ppm
    if "$PY" "$E2E_DIR/compare.py" "$linux" "$linux_X" "$linux_Y" \
        "$E2E_TMP/page-$moment.ppm" "$page_X" "$page_Y" Linux page >"$E2E_TMP/compare-$moment.log"; then
        pass "at the $moment, the page and the Linux window agree region by region"
    else
        fail "at the $moment, the page and the Linux window differ:"
    fi
    cat "$E2E_TMP/compare-$moment.log"
done
finish
