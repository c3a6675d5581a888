# shellcheck shell=bash
# The display's scale for the programs the end-to-end tests start, sourced
# after lib.sh. A setting is "Xft.dpi:N" (the X server's resource, read by
# Qt), "LogPixels:N" (the Windows program in at-dpi's copy of its Wine
# prefix at N dpi; the prefix itself stays at 96) or "NAME=VALUE" (an
# environment variable such as QT_SCALE_FACTOR).

SCALE_WINE_BASE=$WINE_PREFIX

# dpi_prefixes "SCALE SETTING"...: at-dpi's copies of the Wine prefix for
# each LogPixels setting, made before any clock runs: the first copy of a
# fresh prefix takes longer than a program is given to show its windows.
dpi_prefixes() {
    local setting
    [ -n "$SCALE_WINE_BASE" ] || return 0
    for setting in "$@"; do
        case $setting in
            *LogPixels:*) "$E2E_DIR/../windows/at-dpi" "${setting#*LogPixels:}" "$SCALE_WINE_BASE" cmd /c exit 0 </dev/null >/dev/null 2>&1 ;;
        esac
    done
}

# use_scale SETTING: the programs started from here on see that scale;
# end_scale, once the program has stopped, takes it back.
use_scale() {
    case $1 in
        Xft.dpi:*) xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	${1#Xft.dpi:}
" ;;
        LogPixels:*)
            APP_CMD=("$E2E_DIR/../windows/at-dpi" "${1#LogPixels:}" "$SCALE_WINE_BASE" "$APP")
            WINE_PREFIX=$SCALE_WINE_BASE-${1#LogPixels:}
            WINEPREFIX=$WINE_PREFIX /usr/lib/wine/wineserver -k 2>/dev/null ;;
        *) export "${1?}" ;;
    esac
    return 0
}
end_scale() {
    [ -z "$WINE_PREFIX" ] || WINEPREFIX=$WINE_PREFIX /usr/lib/wine/wineserver -k 2>/dev/null
    xprop -root -remove RESOURCE_MANAGER
    unset QT_SCALE_FACTOR
}
