#!/bin/bash
# Builds the Debian package of this build tree, unpacks it into a scratch root and runs the
# installed meter there on a private X server with a window manager, as a user who is not
# root, against a fresh configuration directory: it must save there, find its help text in
# the installed data directory, and keep a second meter off its settings file.
#   test_package.sh BUILD_DIR [SHOTS_DIR]
set -euo pipefail
build=$1
shots=${2:-}
scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
shot() { [ -z "$shots" ] || import -display "$DISPLAY" -window root "$shots/$1.png"; }

# The package, its control data and its files.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(echo "$scratch"/pkg/taksivo_*.deb)
[ -f "$deb" ] || fail "no package built"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends lacks the Qt libraries"
! dpkg-deb -f "$deb" Depends | grep -q 'libqt6network6' || fail "Depends names Qt's network library"
# Qt loads the session log's SQLite driver as a plugin, which shlibdeps cannot see.
dpkg-deb -f "$deb" Depends | grep -Eq '(^|, )libqt6sql6-sqlite(,|$)' || fail "Depends lacks libqt6sql6-sqlite"
[ "$(dpkg-deb -f "$deb" Recommends)" = "fonts-dseg, qt6-translations-l10n, libxcursor1" ] ||
    fail "Recommends is not fonts-dseg, qt6-translations-l10n, libxcursor1"
root=$scratch/root
dpkg -x "$deb" "$root"
for f in usr/bin/taksivo usr/bin/taksivoupd usr/share/man/man1/taksivoupd.1 \
    usr/share/taksivo/dansk.hjp usr/share/taksivo/english.hjp \
    usr/share/taksivo/front.bmp usr/share/applications/dk.quorvel.taksivo.desktop \
    usr/share/metainfo/dk.quorvel.taksivo.metainfo.xml usr/share/man/man1/taksivo.1 \
    usr/share/icons/hicolor/48x48/apps/dk.quorvel.taksivo.png \
    usr/share/icons/hicolor/64x64/apps/dk.quorvel.taksivo.png \
    usr/share/icons/hicolor/128x128/apps/dk.quorvel.taksivo.png \
    usr/share/icons/hicolor/scalable/apps/dk.quorvel.taksivo.svg; do
    [ -f "$root/$f" ] || fail "package lacks $f"
done
# The chart module, where the installed program looks for it: a taksivo folder in the library
# folder beside bin.
find "$root/usr/lib" -path '*/taksivo/libtaksivo_daychart.so' | grep -q . ||
    fail "package lacks the chart module"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6charts6' || fail "Depends lacks Qt Charts"
desktop-file-validate "$root/usr/share/applications/dk.quorvel.taksivo.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/dk.quorvel.taksivo.metainfo.xml" >/dev/null
"$root/usr/bin/taksivo" --version | grep -qx 'Taksivo 1.3' || fail "--version"
"$root/usr/bin/taksivoupd" --version | grep -qx 'Taksivo 1.3' || fail "taksivoupd --version"

# A user who is not root, with a fresh home and configuration directory.
home=$scratch/home
mkdir -p "$home/config" "$home/runtime"
chmod 700 "$home/runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$scratch"
    chown -R nobody "$home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
ini=$home/config/taksivo/taksivo.Ini
# The leak checker's suppressions must be readable by that user too.
if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]*) ]]; then
    cp "${BASH_REMATCH[1]}" "$scratch/lsan.supp"
    chmod 644 "$scratch/lsan.supp"
    LSAN_OPTIONS=${LSAN_OPTIONS/${BASH_REMATCH[1]}/$scratch/lsan.supp}
fi

# A private X server on a free display, and a window manager.
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
pids+=($!)
read -r -t 20 display <&3 || fail "no X server"
export DISPLAY=:$display
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 1

meter() {
    exec env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$home" XDG_CONFIG_HOME="$home/config" \
        XDG_RUNTIME_DIR="$home/runtime" \
        LANG=C.UTF-8 QT_QPA_PLATFORM=xcb ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} \
        ${LSAN_OPTIONS:+LSAN_OPTIONS=$LSAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} \
        "${as_user[@]}" "$root/usr/bin/taksivo"
}
window() { xdotool search --sync --onlyvisible --name "$1" | head -1; }

# The packages a list of Depends or Recommends brings, each and all they depend on, as installed.
depends_closure() {
    # shellcheck disable=SC2046
    apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
        --no-breaks --no-replaces --no-enhances $(tr ',|' '\n\n' | sed 's/(.*)//; s/[[:space:]]//g; /^$/d') |
        sed -n '/^[^ <]/{s/:.*//;p}' | sort -u
}
# The package that holds a file, also where the file is known by its path before /usr merged.
owner() {
    for path in "$1" "${1#/usr}"; do
        found=$(dpkg -S "$path" 2>/dev/null | grep -v '^diversion' | head -1 | sed 's/[:,].*//')
        [ -z "$found" ] || { echo "$found"; return; }
    done
}
check_loaded_objects() { # pid
    dpkg-deb -f "$deb" Depends | depends_closure >"$scratch/closure"
    dpkg-deb -f "$deb" Recommends | depends_closure >"$scratch/recommends"
    awk '$6 ~ /^\// && $6 ~ /\.so($|\.)/ {print $6}' "/proc/$1/maps" | sort -u >"$scratch/objects"
    [ -s "$scratch/objects" ] || fail "no shared objects read from /proc/$1/maps"
    grep -q libqsqlite "$scratch/objects" || fail "the SQLite driver was not loaded"
    count=0
    strays=""
    while read -r object; do
        case $object in "$root"/*) continue ;; esac
        package=$(owner "$object")
        if [ -z "$package" ]; then
            strays="$strays $object (no package)"
        elif ! grep -qx "$package" "$scratch/closure" "$scratch/recommends"; then
            strays="$strays $object ($package)"
        fi
        count=$((count + 1))
    done <"$scratch/objects"
    [ -z "$strays" ] || fail "loaded, but neither depended on nor recommended:$strays"
    echo "$count shared objects loaded, each from a package that Depends brings or one recommended"
}
press() { xdotool windowactivate --sync "$1" 2>/dev/null || true; xdotool key --clearmodifiers "$2"; }

meter >"$scratch/first.log" 2>&1 &
first=$!
pids+=($first)

# First start: the setup dialog, closed as a user closes it. A new user on Linux has no start
# programs, so no program choice follows.
setup=$(timeout 30 bash -c "$(declare -f window); window '^Opsætning$'") || fail "no setup dialog"
[ -f "$ini.lock" ] || fail "no lock beside $ini"
[ ! -e "$root/usr/bin/taksivo.Ini" ] || fail "settings file beside the installed program"
shot first-start
press "$setup" alt+F4
main=$(timeout 30 bash -c "$(declare -f window); window '^Taksivo v1.3$'") || fail "no main window"
sleep 1
shot main-window
if xdotool search --onlyvisible --name '^Vælg program$' >/dev/null 2>&1; then
    fail "a program choice offered to a new user without programs"
fi

# The help text comes from the installed data directory: no "file not found" box.
press "$main" F1
timeout 30 bash -c "$(declare -f window); window '^Hjælp$'" >/dev/null || fail "no help window"
sleep 1
shot help
if xdotool search --onlyvisible --name '^Taksivo$' >/dev/null 2>&1; then
    fail "the help text was not found"
fi
press "$(window '^Hjælp$')" alt+F4
sleep 1

# The session window finds the installed chart module: Vis > Sessioner... from the menu bar.
! grep -q libtaksivo_daychart "/proc/$first/maps" || fail "chart module loaded at start"
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool mousemove --window "$main" 12 8 click 1
sleep 1
xdotool key Right Down Down Down Down Return
sessions=$(timeout 30 bash -c "$(declare -f window); window '^Sessioner$'") || fail "no session window"
sleep 1
shot sessions
grep -q "$root/usr/lib/.*taksivo/libtaksivo_daychart.so" "/proc/$first/maps" ||
    fail "the installed chart module was not loaded"
# A file dialog too: "Eksporter..." asks where to write. Then every shared object the meter
# has loaded must come from the package itself, from a package its Depends bring, or from one
# it recommends; anything else a clean machine would lack.
xdotool windowactivate --sync "$sessions" 2>/dev/null || true
width=$(xwininfo -id "$sessions" | awk -F: '/Width/ {print $2 + 0}')
export_dialog=""
for x in 120 150 180 210; do
    xdotool mousemove --window "$sessions" $((width - x)) 22 click 1
    export_dialog=$(timeout 5 bash -c "$(declare -f window); window '^Eksporter sessioner$'") && break
done
[ -n "$export_dialog" ] || fail "no file dialog from \"Eksporter...\""
sleep 1
shot file-dialog
check_loaded_objects "$first"
press "$export_dialog" Escape
sleep 1
press "$sessions" Escape
sleep 1

# A second meter on the same settings file says so and ends without writing.
sum() { if [ -f "$1" ]; then md5sum <"$1"; else echo none; fi; }
before=$(sum "$ini")
meter >"$scratch/second.log" 2>&1 &
second=$!
pids+=($second)
box=$(timeout 30 bash -c "$(declare -f window); window '^Taksivo$'") || fail "second meter said nothing"
shot second-meter
press "$box" Return
rc=0
wait "$second" || rc=$?
[ "$rc" -eq 1 ] || { cat "$scratch/second.log"; fail "second meter exit code $rc"; }
[ "$(sum "$ini")" = "$before" ] || fail "second meter wrote"
kill -0 "$first" || fail "first meter ended"

# Ending the session closes the meter as its window would: it saves into the fresh directory.
kill -TERM "$first"
rc=0
wait "$first" || rc=$?
[ "$rc" -eq 0 ] || { cat "$scratch/first.log"; fail "meter exit code $rc"; }
[ -f "$ini" ] || fail "nothing saved in $ini"
grep -q '^\[Window\]' "$ini" || fail "saved file lacks [Window]"
[ ! -e "$ini.lock" ] || fail "lock left behind"
[ ! -e "$root/usr/bin/taksivo.Ini" ] || fail "settings file beside the installed program"
if [ -n "${as_user[*]}" ]; then
    [ "$(stat -c %U "$ini")" = nobody ] || fail "saved by the wrong user"
fi
echo "package test passed"
