#!/usr/bin/env bash
# The administrator's package, checked the way msiexec and Windows see it, in
# a fresh Wine prefix of its own: its tables; a silent install that puts the
# built program in the program files folder, a Start menu shortcut to it and
# an entry among installed programs; the program started from that shortcut;
# installs over an installed copy (the same package, a rebuilt one, a higher
# and a lower version); and a silent removal after which nothing of ours is
# left, on disk or in the registry.
#   tests/windows/msi.sh BUILD_DIR   (a Windows x86_64 build tree)
BUILD=$(realpath "${1:?usage: $0 BUILD_DIR}")
EXE=$BUILD/src/app/vedeni-tepla.exe
ICO=$BUILD/packaging/windows/vedeni-tepla.ico
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh" "$EXE"
ROOT=$(cd "$E2E_DIR/../.." && pwd)

WINE_RUN=$ROOT/cmake/wine-run
PREFIX=$BUILD/msi-wineprefix
rm -rf "$PREFIX" "$PREFIX.log"
# No menu entries of Wine's own in the host's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export VT_WINESERVER_LINGER=10
wine_cmd() { WINEPREFIX=$PREFIX WINEDEBUG=-all /usr/lib/wine/wine64 "$@"; }
# The prefix's server is ours alone: end it whatever happens.
trap 'status=$?; WINEPREFIX=$PREFIX /usr/lib/wine/wineserver -k 2>/dev/null; (exit $status); cleanup' EXIT

NAME="Vedení tepla"
PUBLISHER="The Vedení tepla developers"
UPGRADE_CODE="{1553764C-6D12-41D6-A4B4-D995817F0CBD}"
DESCRIPTION="Ukázka pro výuku: tyče různého průřezu zahřívané na jednom konci"
VERSION=$("$ROOT/packaging/windows/exe-version" "$EXE")
WIN_DIR="C:\\Program Files\\$NAME"
WIN_EXE="$WIN_DIR\\vedeni-tepla.exe"
DIR=$PREFIX/drive_c/Program\ Files/$NAME
UNINSTALL='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
PRODUCTS='HKLM\Software\Classes\Installer\Products'

check() { if "${@:2}"; then pass "$1"; else fail "$1"; fi; }
unix_path() { local p=${1//\\//}; echo "$PREFIX/drive_c/${p#C:/}"; }
win_path() { local p=${1//\//\\}; echo "Z:$p"; }
msiexec() { "$WINE_RUN" "$PREFIX" msiexec "$1" "$(win_path "$2")" /qn </dev/null >>"$E2E_TMP/msiexec.log" 2>&1; }
# reg_values KEY: the key's values and its subkeys', "key<TAB>name<TAB>value"
# (reg query prints in the console's code page, which has no "ě").
reg_values() {
    local f=$E2E_TMP/export.reg
    rm -f "$f"
    wine_cmd reg export "$1" "$(win_path "$f")" /y >/dev/null 2>&1 || return 0
    "$ROOT/tests/windows/reg.py" "$f"
}
# read_registry: takes the keys of installed programs and of Windows
# Installer's products once, for the questions below.
read_registry() {
    reg_values "$UNINSTALL" >"$E2E_TMP/uninstall.tsv"
    reg_values "$PRODUCTS" >"$E2E_TMP/products.tsv"
}
# Our entries among installed programs: one key a line.
our_entries() { awk -F'\t' -v n="$NAME" '$2 == "DisplayName" && $3 == n { print $1 }' "$E2E_TMP/uninstall.tsv"; }
entry_value() { awk -F'\t' -v k="$1" -v n="$2" '$1 == k && $2 == n { print $3 }' "$E2E_TMP/uninstall.tsv"; }
shortcuts() {
    find "$PREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu" \
        "$PREFIX"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/Start\ Menu -iname '*.lnk' 2>/dev/null
}
lnk_field() { "$ROOT/tests/windows/lnk.py" "$1" | awk -F'\t' -v f="$2" '$1 == f { print $2 }'; }

# --- The packages: the build's version, the same again, and a higher one.
for p in v1:"" v1-rebuilt:"" v2:1.0.1; do
    "$ROOT/packaging/windows/make-msi" "$E2E_TMP/${p%%:*}.msi" "$EXE" "$ICO" ${p#*:} ||
        { log "FATAL: make-msi failed"; exit 1; }
done
MSI=$E2E_TMP/v1.msi
log "package: $(stat -c %s "$MSI") bytes, version $VERSION"

table() { msiinfo export "$MSI" "$1" | tr -d '\r\0'; }
property() { table Property | awk -F'\t' -v n="$1" '$1 == n { print $2 }'; }
for expected in "ProductName=$NAME" "ProductVersion=$VERSION" "UpgradeCode=$UPGRADE_CODE" \
    "Manufacturer=$PUBLISHER" "ALLUSERS=1" "ARPPRODUCTICON=VedeniTepla.ico"; do
    check "table Property: $expected" test "$(property "${expected%%=*}")" = "${expected#*=}"
done
check "the tables are in code page 1250" test "$(table _ForceCodepage | tail -n1 | cut -f1)" = 1250
# Shortcut, Directory_, Name, Component_, Target, Arguments, Description, Hotkey, Icon_
shortcut_row=$(table Shortcut | tail -n +4)
check "table Shortcut: one row, \"$NAME\" in the Start menu's programs, to the program, with its icon" \
    test "$(cut -f2,3,5,7,9 <<<"$shortcut_row")" = \
    "ProgramMenuFolder	$NAME	[#VedeniTeplaExe]	$DESCRIPTION	VedeniTepla.ico"
# The same version's row replaces an installed copy: minimum and maximum included.
check "table Upgrade: the same version replaces an installed copy" \
    grep -qxF "$UPGRADE_CODE	$VERSION	$VERSION		769		SAMEVERSIONDETECTED" \
    <(table Upgrade)

# --- Install.
: >"$E2E_TMP/msiexec.log"
"$WINE_RUN" "$PREFIX" cmd /c exit >/dev/null 2>&1 || { log "FATAL: no Wine prefix; see $PREFIX.log"; exit 1; }
# Windows has its installer's folder from the start; Wine makes it for the first package.
mkdir -p "$PREFIX/drive_c/windows/Installer"
find "$PREFIX/drive_c" -path '*/windows/temp' -prune -o -print | sort >"$E2E_TMP/files-before"
check "msiexec /i /qn: exit status 0" msiexec /i "$MSI"

# expect_installed VERSION: exactly one copy of that version, whole.
expect_installed() {
    local version=$1 entries lnks key code icon
    check "$version: the folder holds the program, byte for byte the built one, its licence and notices" \
        test "$(ls -A "$DIR" 2>/dev/null | tr '\n' ' ')" = "licence.txt notices.txt vedeni-tepla.exe " -a -f "$DIR/vedeni-tepla.exe"
    cmp -s <(tail -c +4 "$DIR/notices.txt" | tr -d '\r') "$ROOT/packaging/notices.txt" ||
        fail "$version: the installed notices.txt is not the program's notices"
    cmp -s "$EXE" "$DIR/vedeni-tepla.exe" || fail "$version: the installed program differs from $EXE"
    mapfile -t lnks < <(shortcuts)
    check "$version: one Start menu shortcut ($(basename "${lnks[0]:-none}"))" \
        test "${#lnks[@]}" = 1 -a "$(basename "${lnks[0]:-}")" = "$NAME.lnk"
    if [ "${#lnks[@]}" = 1 ]; then
        check "$version: the shortcut points at the program" test "$(lnk_field "${lnks[0]}" target)" = "$WIN_EXE"
        check "$version: the shortcut's description is Czech" test "$(lnk_field "${lnks[0]}" description)" = "$DESCRIPTION"
        icon=$(unix_path "$(lnk_field "${lnks[0]}" icon)")
        check "$version: the shortcut's icon is the program's" cmp -s "$ICO" "$icon"
    fi
    read_registry
    mapfile -t entries < <(our_entries)
    check "$version: one entry among installed programs" test "${#entries[@]}" = 1
    [ "${#entries[@]}" = 1 ] || return 0
    key=${entries[0]}
    code=${key##*\\}
    check "$version: the entry's version, publisher and place" test \
        "$(entry_value "$key" DisplayVersion)|$(entry_value "$key" Publisher)|$(entry_value "$key" InstallLocation)" = \
        "$version|$PUBLISHER|$WIN_DIR\\"
    check "$version: the entry removes by msiexec" test "$(entry_value "$key" UninstallString)" = "MsiExec.exe /X$code"
    # Windows Installer keeps the product's icon (ARPPRODUCTICON) for the list;
    # the product is registered per machine, under HKLM.
    icon=$(awk -F'\t' '$2 == "ProductIcon" && $3 ~ /VedeniTepla\.ico$/ { print $3 }' "$E2E_TMP/products.tsv")
    check "$version: registered per machine, with the program's icon" cmp -s "$ICO" "$(unix_path "$icon")"
}
expect_installed "$VERSION"

# --- The installed program, started from its shortcut as a teacher would.
start_x
# A session the installs left behind has no display: start a fresh one.
WINEPREFIX=$PREFIX /usr/lib/wine/wineserver -k 2>/dev/null
# What the shortcut starts (its target is checked above), run as the
# shortcut names it: Wine's `start` of a .lnk failed in some sessions
# ("failed to get data object").
APP_CMD=("$WINE_RUN" "$PREFIX" "$(unix_path "$(lnk_field "$(shortcuts | head -n1)" target)")")
start_app
pass "the program started from the Start menu shortcut shows its window at $WX,$WY"
shot installed >/dev/null
click 791 13
wait_exit 10
check "the program ends when closed (status $EXIT_STATUS)" test "$EXIT_STATUS" = 0

# --- Installs over an installed copy: each leaves exactly one.
# A lower version is refused (1603, of which an exit status keeps 67).
while read -r package status version what; do
    msiexec /i "$E2E_TMP/$package.msi"
    check "$what: exit status $status" test "$?" = "$status"
    expect_installed "$version"
done <<EOF
v1 0 $VERSION the same package again
v1-rebuilt 0 $VERSION a rebuilt package of the same version
v2 0 1.0.1 a package of a higher version
v1 67 1.0.1 a package of a lower version
EOF

# --- Removal: nothing of ours is left.
check "msiexec /x /qn: exit status 0" msiexec /x "$E2E_TMP/v2.msi"
check "no program folder" test ! -e "$DIR"
check "no shortcut" test -z "$(shortcuts)"
read_registry
check "no entry among installed programs" test -z "$(our_entries)"
find "$PREFIX/drive_c" -path '*/windows/temp' -prune -o -print | sort >"$E2E_TMP/files-after"
left=$(comm -13 "$E2E_TMP/files-before" "$E2E_TMP/files-after")
check "no file or folder left in C: ${left:+(left: $left)}" test -z "$left"
# The registry reaches the disk when the server ends.
WINEPREFIX=$PREFIX /usr/lib/wine/wineserver -k
# Windows Installer's keys name the upgrade code packed: each group's hex
# digits reversed, the last two groups' pairwise.
packed_upgrade_code=$("$PY" -c 'import sys, uuid; u = uuid.UUID(sys.argv[1]).hex.upper()
print(u[7::-1] + u[11:7:-1] + u[15:11:-1] + "".join(u[i + 1] + u[i] for i in range(16, 32, 2)))' "$UPGRADE_CODE")
left=$(grep -l -i -e 'vedeni-tepla' -e 'Veden\\xed tepla' -e "$packed_upgrade_code" -e "${UPGRADE_CODE//[\{\}]/}" \
    "$PREFIX"/*.reg)
check "no registry key or value of ours ${left:+(in $left)}" test -z "$left"

finish
