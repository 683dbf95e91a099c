#!/bin/sh
# The real update utility as a user starts it from a shell after `ulimit -f`, with a new
# program larger than the limit, on a private X server: the copy is refused with the
# utility's error box while the utility lives on, the old program stays whole and nothing is
# left beside it. Every process it starts is ended when it ends.
#   filesizelimit.sh <taksivoupd>
set -eu
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps --tests"; exit 1; }
done
program=$1
work=$(mktemp -d)
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    for pid in $pids; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Runs the command until it succeeds, at most 30 seconds.
await() {
    deadline=$(($(date +%s) + 30))
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
window() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
shown() {
    [ -n "$(window "$1")" ]
}
fail() {
    echo "FAIL: $*"
    [ ! -f "$work/utility.log" ] || cat "$work/utility.log"
    exit 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids="$pids $!"
await test -s "$work/display" || fail "no X server"
DISPLAY=":$(cat "$work/display")"
export DISPLAY
await sh -c 'xdotool getdisplaygeometry >/dev/null 2>&1' || fail "the X server does not answer"

mkdir "$work/new" "$work/old"
cp "$program" "$work/new/taksivoupd"
head -c 300000 /dev/zero | tr '\0' 'n' >"$work/new/taksivo.ex_"
printf 'old program\n' >"$work/old/taksivo"
chmod 755 "$work/old/taksivo"
cp "$work/old/taksivo" "$work/before"

# 64 blocks of 512 bytes: the lock-free utility needs no file of its own, the copy does. The
# signal of the limit acts as by default, whatever the caller of this script did with it.
(cd "$work/new" && exec env --default-signal=XFSZ QT_QPA_PLATFORM=xcb sh -c 'ulimit -f 64 && exec ./taksivoupd') \
    >"$work/utility.log" 2>&1 &
utility=$!
pids="$pids $utility"

await shown "Quorvel-Software - Update Utillity" || fail "the utility's window did not come up"
id=$(window "Quorvel-Software - Update Utillity")
xdotool windowfocus --sync "$id"
# The old installation's folder, typed over the instruction; Enter answers "Update / Opdater".
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$work/old/"
xdotool key Return

if ! await shown Taksivo; then
    kill -0 "$utility" 2>/dev/null || fail "the utility ended without a message"
    fail "no error box"
fi
kill -0 "$utility" 2>/dev/null || fail "the utility ended"
cmp -s "$work/old/taksivo" "$work/before" || fail "the old program changed"
left=$(ls -A "$work/old")
[ "$left" = taksivo ] || fail "left beside the old program: $left"
echo "ok: the copy past the limit was refused, the old program is whole, nothing is left"

# The box's OK, then Escape closes the utility, which starts nothing.
xdotool windowfocus --sync "$(window Taksivo)"
xdotool key Return
await sh -c "! xdotool search --onlyvisible --name '^Taksivo\$' >/dev/null 2>&1" || fail "the box stayed"
xdotool windowfocus --sync "$id"
xdotool key Escape
status=0
wait "$utility" || status=$?
[ "$status" -eq 0 ] || fail "the utility ended with status $status"
echo "ok: the utility ended normally"
