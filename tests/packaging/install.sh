#!/bin/bash
# What `cmake --install` puts in a prefix: exactly the program's files, a
# desktop entry and metainfo their validators accept and that point at each
# other, and the icon in both sizes as packaging/make-icon draws it.
#   install.sh BUILD_DIR
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
SRC=$(cd "$HERE/../.." && pwd)
BUILD=$(realpath "${1:?usage: $0 BUILD_DIR}")
ID=cz.vedeni-tepla

TMP=$(mktemp -d /tmp/vt-install.XXXXXX)
trap 'rm -rf "$TMP"' EXIT
FAILURES=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }

P=$TMP/prefix
cmake --install "$BUILD" --prefix "$P" >"$TMP/install.log" 2>&1 || { cat "$TMP/install.log"; echo "FATAL: cmake --install failed"; exit 1; }

if diff <(cd "$P" && find . -type f -printf '%P\n' | sort) "$HERE/files.txt" >"$TMP/files.diff"; then
    pass "the prefix holds exactly the program's files"
else
    fail "installed files differ from tests/packaging/files.txt (< installed, > expected):"
    cat "$TMP/files.diff"
fi

DESKTOP=$P/share/applications/$ID.desktop
METAINFO=$P/share/metainfo/$ID.metainfo.xml
out=$(desktop-file-validate "$DESKTOP" 2>&1)
if [ $? -eq 0 ] && [ -z "$out" ]; then pass "desktop-file-validate has nothing to say"; else fail "desktop-file-validate: $out"; fi

# Errors and warnings fail, except that the id has two parts where AppStream
# asks for three: it is the desktop id the menus already know.
out=$(appstreamcli validate --no-net --pedantic "$METAINFO" 2>&1)
bad=$(grep -E '^[EW]: ' <<<"$out" | grep -v ' cid-desktopapp-is-not-rdns ')
if [ -z "$bad" ] && grep -q 'Validation' <<<"$out"; then
    pass "appstreamcli validate finds no errors or warnings"
else
    fail "appstreamcli validate: ${bad:-$out}"
fi

entry() { sed -n "s/^$1=//p" "$DESKTOP"; }
[ "$(entry Icon)" = "$ID" ] && pass "the entry's icon is named after the desktop id" || fail "Icon=$(entry Icon), expected $ID"
[ -x "$P/bin/$(entry Exec)" ] && pass "the entry starts bin/$(entry Exec)" || fail "Exec=$(entry Exec) is not an installed program"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$METAINFO")
[ "$launchable" = "$ID.desktop" ] && pass "the metainfo launches the installed entry" || fail "metainfo launchable '$launchable' is not $ID.desktop"

size=$(identify -format '%m %wx%h' "$P/share/icons/hicolor/128x128/apps/$ID.png" 2>&1)
[ "$size" = "PNG 128x128" ] && pass "the 128 px icon is a 128x128 PNG" || fail "128 px icon: $size"
if rsvg-convert -w 256 -h 256 "$P/share/icons/hicolor/scalable/apps/$ID.svg" -o "$TMP/big.png" 2>"$TMP/rsvg.log" &&
   grep -q 'viewBox=' "$P/share/icons/hicolor/scalable/apps/$ID.svg"; then
    pass "the scalable icon is an SVG with a view box that renders"
else
    fail "the scalable icon does not render: $(cat "$TMP/rsvg.log")"
fi

# The committed icon files are what the script draws today.
mkdir "$TMP/icon"
if "$SRC/packaging/make-icon" "$TMP/icon" >"$TMP/make-icon.log" 2>&1 &&
   cmp -s "$TMP/icon/$ID.svg" "$SRC/packaging/$ID.svg" && cmp -s "$TMP/icon/$ID.png" "$SRC/packaging/$ID.png"; then
    pass "packaging/make-icon reproduces the committed icon files"
else
    cat "$TMP/make-icon.log"
    fail "packaging/make-icon does not reproduce packaging/$ID.svg and .png; re-run it and commit"
fi

[ "$FAILURES" -eq 0 ] && { echo "all checks passed"; exit 0; }
echo "$FAILURES check(s) failed"
exit 1
