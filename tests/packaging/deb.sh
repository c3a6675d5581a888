#!/bin/bash
# The Debian package as cpack builds it: its control fields, what lintian
# says of it, its copyright file and changelog, exactly the
# program's files, and the program run from the unpacked tree: every library
# found, alive offscreen, and on a real X server and sound server the audio
# module loaded from the unpacked tree with every Qt plugin it loads coming
# from a package the Depends name.
#   deb.sh BUILD_DIR VERSION
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(realpath "${1:?usage: $0 BUILD_DIR VERSION}")
VERSION=${2:?usage: $0 BUILD_DIR VERSION}
ARCH=$(dpkg --print-architecture)

PKG_TMP=$(mktemp -d /tmp/vt-deb.XXXXXX)
DEB=$PKG_TMP/vedeni-tepla_${VERSION}_$ARCH.deb
ROOT=$PKG_TMP/root
if ! (cd "$PKG_TMP" && cpack -G DEB -B "$PKG_TMP" --config "$BUILD/CPackConfig.cmake") >"$PKG_TMP/cpack.log" 2>&1 || [ ! -f "$DEB" ]; then
    cat "$PKG_TMP/cpack.log"
    echo "FATAL: cpack did not make $(basename "$DEB")"
    rm -rf "$PKG_TMP"
    exit 1
fi
dpkg-deb -x "$DEB" "$ROOT"

source "$HERE/../e2e/lib.sh" "$ROOT/usr/bin/vedeni-tepla"
trap 's=$?; rm -rf "$PKG_TMP"; (exit $s); cleanup' EXIT

# --- control fields ---------------------------------------------------------
field() { dpkg-deb -f "$DEB" "$1"; }
for pair in "Package=vedeni-tepla" "Version=$VERSION" "Architecture=$ARCH" "Section=education"; do
    [ "$(field "${pair%%=*}")" = "${pair#*=}" ] && pass "$pair" || fail "${pair%%=*} is '$(field "${pair%%=*}")', expected '${pair#*=}'"
done
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] && pass "maintainer and description are set" ||
    fail "the package has no maintainer or no description"

# Package names only, one a line.
DEPENDS=$(field Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | grep -v '^$' | sort -u)
depends_on() { grep -qx "$1" <<<"$DEPENDS"; }
# What the program needs that nothing links: the fonts its layout is measured in.
for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 libjpeg62-turbo fonts-liberation fonts-wine; do
    depends_on "$p" && pass "Depends names $p" || fail "Depends does not name $p"
done

# --- files ------------------------------------------------------------------
if diff <(dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' | sort) \
        "$HERE/files.txt" >"$E2E_TMP/files.diff"; then
    pass "the package holds exactly the program's files under /usr"
else
    fail "packaged files differ from tests/packaging/files.txt (< packaged, > expected):"
    cat "$E2E_TMP/files.diff"
fi

# --- what Debian asks of a package ----------------------------------------
# lintian (Debian's own checker): no error and no warning; its notes on
# hardening and unneeded sections are only that.
lintian --tag-display-limit 0 "$DEB" >"$E2E_TMP/lintian.log" 2>&1
bad=$(grep -E '^[EW]: ' "$E2E_TMP/lintian.log")
[ -z "$bad" ] && pass "lintian finds no error and no warning" || fail "lintian: $bad"
DOC=$ROOT/usr/share/doc/vedeni-tepla
head -n1 "$DOC/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' &&
    grep -q '^License: GPL-2+$' "$DOC/copyright" && grep -q '^License: Expat$' "$DOC/copyright" &&
    pass "the copyright file is machine-readable and names the GPL-2+ and what the program contains" ||
    fail "the copyright file is not the machine-readable one naming GPL-2+ and Expat"
top=$(zcat "$DOC/changelog.gz" | sed -n '1s/^vedeni-tepla (\([^)]*\)).*/\1/p')
[ "$top" = "$VERSION" ] && pass "the changelog's newest entry is version $VERSION" ||
    fail "the changelog's newest entry is '$top', the package's version $VERSION"

# --- the unpacked program ---------------------------------------------------
BIN=$ROOT/usr/bin/vedeni-tepla
MODULE=$ROOT/usr/lib/vedeni-tepla/libvt-sound-qt.so
for f in "$BIN" "$MODULE"; do
    name=${f#"$ROOT"}
    [ -f "$f" ] || { fail "$name is not in the package"; continue; }
    missing=$(ldd "$f" | grep 'not found')
    [ -z "$missing" ] && pass "ldd finds every library of $name" || fail "$name: $missing"
    if readelf -d "$f" | grep -qE 'RPATH|RUNPATH'; then fail "$name carries a library search path"; else pass "$name has no library search path"; fi
    # Each library it links comes from a package the Depends name.
    for lib in $(readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        path=$(ldd "$f" | awk -v l="$lib" '$1 == l { print $3 }')
        owner=$(dpkg -S "$(realpath "$path")" 2>/dev/null | head -n1 | cut -d: -f1)
        [ -n "$owner" ] || owner=$(dpkg -S "$path" 2>/dev/null | head -n1 | cut -d: -f1)
        depends_on "$owner" && pass "$name links $lib from $owner, a dependency" ||
            fail "$name links $lib from '${owner:-no package}', which Depends does not name"
    done
done

QT_QPA_PLATFORM=offscreen "$BIN" >"$E2E_TMP/offscreen.log" 2>&1 &
OFF_PID=$!
EXTRA_PIDS+=("$OFF_PID")
sleep 1
kill -0 "$OFF_PID" 2>/dev/null && pass "the unpacked program runs offscreen for a second" ||
    { fail "the unpacked program ended within a second"; cat "$E2E_TMP/offscreen.log"; }
stop_pid "$OFF_PID"

# On a desktop: the first sound loads the audio module beside the program,
# not the build tree's.
start_x
env -u DISPLAY pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    --load="module-null-sink sink_name=cap" --load=module-native-protocol-unix \
    >"$E2E_TMP/pulseaudio.log" 2>&1 &
PULSE_PID=$!
wait_until 10 sh -c 'pactl info >/dev/null 2>&1' || { log "FATAL: the sound server did not answer"; cat "$E2E_TMP/pulseaudio.log"; exit 2; }
pactl set-default-sink cap
start_app
click 740 53
loaded() { grep -q " $MODULE\$" "/proc/$APP_PID/maps"; }
streaming() { [ -n "$(pactl list short sink-inputs)" ]; }
if wait_until 10 loaded; then pass "the first sound loads ${MODULE#"$ROOT"} from the unpacked tree"; else
    fail "the audio module was not loaded from the unpacked tree; mapped: $(grep -o '/[^ ]*libvt-sound-qt.so' "/proc/$APP_PID/maps" | sort -u)"
fi
wait_until 10 streaming && pass "the commentary plays on the sound server" || fail "no stream reached the sound server"
for plugin in $(grep -o '/[^ ]*/qt6/plugins/[^ ]*\.so' "/proc/$APP_PID/maps" | sort -u); do
    owner=$(dpkg -S "$plugin" 2>/dev/null | head -n1 | cut -d: -f1)
    depends_on "$owner" && pass "Qt plugin ${plugin#*/plugins/} comes from $owner, a dependency" ||
        fail "Qt plugin $plugin comes from '${owner:-no package}', which Depends does not name"
done

finish
