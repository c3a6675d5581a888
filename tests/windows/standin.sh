#!/usr/bin/env bash
# The Windows program on a PC without "Arial Narrow" (it comes with office
# suites, not with Windows): a copy of the build's Wine prefix without the
# replacement cmake/wine-run writes, and without this machine's fonts, as
# Windows has no Liberation fonts. After a full run, the readings and
# cross-sections must look exactly as in the prefix that has "Arial
# Narrow" (the program carries the same font file), and the carried font
# must not have been installed into the prefix.
#   tests/windows/standin.sh WINDOWS-PROGRAM.exe
source "$(dirname "$0")/../e2e/lib.sh" "$1"
source "$E2E_DIR/full-run.sh"

prefix=$WINE_PREFIX
unset VT_WINEPREFIX  # each run names its prefix
plain=$prefix-plain
wine_run=$E2E_DIR/../../cmake/wine-run

# The copy, made once per build tree, as tests/windows/at-dpi makes its own.
exec 8>"$plain.copy-lock"
flock 8
if [[ ! -e $plain/.plain-ready ]]; then
    "$wine_run" "$prefix" cmd /c exit 0 </dev/null >/dev/null 2>&1 8>&-
    WINEPREFIX=$prefix /usr/lib/wine/wineserver -w
    rm -rf "$plain"
    cp -al "$prefix" "$plain"
    rm "$plain"/*.reg
    cp -p "$prefix"/*.reg "$plain"/
    WINEPREFIX=$plain WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= /usr/lib/wine/wine64 reg delete \
        'HKCU\Software\Wine\Fonts\Replacements' /v 'Arial Narrow' /f >/dev/null 2>&1 8>&-
    WINEPREFIX=$plain /usr/lib/wine/wineserver -w
    # Nor does Windows know this machine's fonts, which Wine lists in the
    # registry as well.
    sed -i '/"Z:\\\\usr\\\\share\\\\fonts\\\\/d' "$plain"/*.reg
    touch "$plain/.plain-ready"
fi
exec 8>&-
grep -q '"Arial Narrow"' "$plain/user.reg" && { fail "the copy still maps Arial Narrow"; finish; }

start_x
log "with Arial Narrow"
final with
WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null

log "without Arial Narrow or this machine's fonts"
VT_WINEPREFIX=$plain use_app "$1"
# Fontconfig without a single folder: Wine sees only the prefix's own fonts.
mkdir -p "$E2E_TMP/fc-cache"
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n' "$E2E_TMP/fc-cache" >"$E2E_TMP/fonts.conf"
export FONTCONFIG_FILE=$E2E_TMP/fonts.conf
final without
WINEPREFIX=$plain /usr/lib/wine/wineserver -k 2>/dev/null
unset FONTCONFIG_FILE

if "$PY" "$(dirname "$0")/standin.py" "$E2E_TMP/with.ppm" "$with_X" "$with_Y" \
    "$E2E_TMP/without.ppm" "$without_X" "$without_Y" >"$E2E_TMP/standin.log"; then
    pass "readings and cross-sections as with Arial Narrow"
else
    fail "readings or cross-sections differ from those with Arial Narrow:"
fi
cat "$E2E_TMP/standin.log"

# A font of this process alone leaves no file and no registry entry.
installed=$(find "$plain/drive_c" -iname '*liberation*' 2>/dev/null; grep -i 'Liberation Sans Narrow' "$plain"/*.reg)
if [ -z "$installed" ]; then
    pass "the carried font is nowhere in the prefix"
else
    fail "the carried font was installed: $installed"
fi
finish
