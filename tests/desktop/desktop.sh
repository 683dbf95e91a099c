#!/bin/sh
# Runs the built meter as a user would, on a private X server, with and without a window
# manager, and checks with X tools what a person sees:
#   - the window's place survives a start, an exit and a second start, frame and file alike;
#   - the secondary windows stand centred, frame included, at every showing;
#   - each tab of the setup dialog shows a page of its own, and a click on "English" reaches
#     the language page.
# Every process it starts is ended when it ends.
#   desktop.sh <directory of the built taksivo> <directory for the screenshots>
set -eu
for tool in Xvfb openbox xdotool xwininfo xprop import convert; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps --tests"; exit 1; }
done
meter_dir=$(cd "$1" && pwd)
shots=$(mkdir -p "$2" && cd "$2" && pwd)
work=$(mktemp -d)
pids=""
failures=0

cleanup() {
    for pid in $pids; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $pids; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

pass() {
    echo "ok: $*"
}

# A private X server on a display that no other server holds; Xvfb itself picks the number.
start_x() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xserver=$!
    pids="$pids $xserver"
    i=0
    while [ ! -s "$work/display" ]; do
        i=$((i + 1))
        [ $i -lt 100 ] || { echo "no X server"; exit 1; }
        sleep 0.1
    done
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    wm=""
    if [ "${1:-}" = openbox ]; then
        openbox --sm-disable >/dev/null 2>&1 &
        wm=$!
        pids="$pids $wm"
        i=0
        # The client list comes once openbox manages windows; a window mapped before that,
        # while it is still starting, may never be managed.
        until xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '(WINDOW)'; do
            i=$((i + 1))
            [ $i -lt 100 ] || { echo "no window manager"; exit 1; }
            sleep 0.1
        done
    fi
}

stop_x() {
    [ -z "$wm" ] || { kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; }
    kill "$xserver" 2>/dev/null || true
    wait "$xserver" 2>/dev/null || true
}

# A fresh program directory with the meter and its files; $1 is the settings file's text.
program_dir() {
    prog="$work/prog.$1"
    rm -rf "$prog"
    mkdir -p "$prog"
    for f in taksivo dansk.hjp english.hjp front.bmp; do
        cp "$meter_dir/$f" "$prog/"
    done
    [ -z "${2:-}" ] || printf '%b' "$2" >"$prog/taksivo.Ini"
}

start_meter() {
    (cd "$prog" && exec ./taksivo) >"$work/meter.log" 2>&1 &
    meter=$!
    pids="$pids $meter"
}

# Waits for the program's visible window named exactly $1 and prints its id.
window() {
    found=$(timeout 20 sh -c 'until xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; do sleep 0.2; done' \
        sh "$1" | head -n 1)
    [ -n "$found" ] || fail "no window \"$1\" came up" >&2
    echo "$found"
}

gone() {
    i=0
    while xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do
        i=$((i + 1))
        [ $i -lt 100 ] || return 1
        sleep 0.1
    done
}

# The outer edge of a window: its frame's left, top, width and height.
frame() {
    [ -n "$1" ] || { echo "0 0 0 0"; return; }
    eval "$(xwininfo -id "$1" | awk -F: '
        /Absolute upper-left X/ {print "cx=" $2+0}
        /Absolute upper-left Y/ {print "cy=" $2+0}
        /Width/ {print "cw=" $2+0}
        /Height/ {print "ch=" $2+0}')"
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    [ -n "$extents" ] || extents=0,0,0,0
    fl=$(echo "$extents" | cut -d, -f1)
    fr=$(echo "$extents" | cut -d, -f2)
    ft=$(echo "$extents" | cut -d, -f3)
    fb=$(echo "$extents" | cut -d, -f4)
    echo "$((cx - fl)) $((cy - ft)) $((cw + fl + fr)) $((ch + ft + fb))"
}

settled() {
    # The window manager frames and places a window shortly after it is mapped.
    sleep 0.7
}

focus() {
    if [ -n "$wm" ]; then
        xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    else
        xdotool windowfocus --sync "$1" >/dev/null 2>&1 || true
    fi
    sleep 0.2
}

ini_value() {
    tr -d '\r' <"$prog/taksivo.Ini" | sed -n "s/^$1=//p" | head -n 1
}

quit_meter() {
    main=$(window "Taksivo v1.3")
    focus "$main"
    xdotool key ctrl+x
    question=$(window Information)
    settled
    check_centred "$question" "exit question"
    focus "$question"
    xdotool key Return # the focus is on "Ja" at the first question
    i=0
    while kill -0 "$meter" 2>/dev/null; do
        i=$((i + 1))
        [ $i -lt 100 ] || { fail "the meter did not end after Afslut"; return; }
        sleep 0.1
    done
}

check_centred() { # window id, what
    set -- "$1" "$2" $(frame "$1")
    left=$3 top=$4 width=$5 height=$6
    want_left=$(((1280 - width) / 2))
    want_top=$(((1024 - height) / 2))
    if [ $((left - want_left)) -ge -1 ] && [ $((left - want_left)) -le 1 ] &&
        [ $((top - want_top)) -ge -1 ] && [ $((top - want_top)) -le 1 ]; then
        pass "$2 centred: frame at $left,$top, ${width}x$height"
    else
        fail "$2 not centred: frame at $left,$top, ${width}x$height, centre needs $want_left,$want_top"
    fi
}

# --- the window's place round trip ------------------------------------------------------
position_round_trip() { # label, window manager or empty
    program_dir "place-$1" '[Window]\r\nleft=196\r\ntop=223\r\n[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\n'
    for run in 1 2; do
        start_meter
        main=$(window "Taksivo v1.3")
        settled
        set -- "$1" $(frame "$main")
        if [ "$2,$3" = "196,223" ]; then
            pass "$1, start $run: frame at 196,223"
        else
            fail "$1, start $run: frame at $2,$3 instead of 196,223"
        fi
        quit_meter
        stored="$(ini_value left),$(ini_value top)"
        if [ "$stored" = "196,223" ]; then
            pass "$1, exit $run: stored 196,223"
        else
            fail "$1, exit $run: stored $stored instead of 196,223"
        fi
    done
}

start_x
position_round_trip "no window manager"
stop_x

start_x openbox
position_round_trip openbox

# --- centring and the setup pages, starting as a new user ---------------------------------
program_dir first
start_meter
setup=$(window "Opsætning")
settled
check_centred "$setup" "setup dialog at start-up"
focus "$setup"
# The focus is in the provider field, its text chosen: typing names the provider.
xdotool type --delay 30 "Telefonselskabet Nor"
sleep 0.3
tab=0
previous=""
for title in Udbyder Begivenhed Sprog Modem Start; do
    shot="$shots/setup-$tab.png"
    import -window "$setup" "$shot"
    pixels=$(convert "$shot" rgb:- | md5sum | cut -d' ' -f1)
    if [ "$pixels" = "$previous" ]; then
        fail "the page of \"$title\" looks like the page before it"
    else
        pass "the page of \"$title\" differs from the one before it"
    fi
    previous=$pixels
    # The keyboard alone: the focus is on the page's first field.
    case $title in
    Begivenhed) xdotool key space ;; # CheckBox1: period 1 on
    Modem) xdotool key Up ;;         # COM 4 to COM 3
    esac
    sleep 0.2
    xdotool key ctrl+Tab
    sleep 0.4
    tab=$((tab + 1))
done
# Round again backwards to "Sprog", then the mouse picks "English" at its place on the page.
xdotool key ctrl+Page_Up ctrl+Page_Up ctrl+Page_Up
sleep 0.4
import -window "$setup" "$work/sprog.png"
if [ "$(convert "$work/sprog.png" rgb:- | md5sum)" = "$(convert "$shots/setup-2.png" rgb:- | md5sum)" ]; then
    pass "Ctrl+PgUp comes back to the same \"Sprog\" page"
else
    fail "Ctrl+PgUp did not come back to the \"Sprog\" page"
fi
# RadioButton2 on GroupBox6 on Panel2 on Panel1, at its centre; then "Luk".
xdotool mousemove --window "$setup" 197 77 click 1
sleep 0.3
xdotool mousemove --window "$setup" 392 292 click 1
gone "Opsætning" || fail "the setup dialog stayed open after Luk"
if [ "$(ini_value sprog)" = 1 ]; then
    pass "a click on \"English\" and \"Luk\" stored English"
else
    fail "\"English\" was not chosen by the click (sprog=$(ini_value sprog))"
fi
if [ "$(ini_value check1),$(ini_value port)" = "1,3" ]; then
    pass "the keys alone switched period 1 on and chose COM 3"
else
    fail "the keys did not reach the pages (check1=$(ini_value check1), port=$(ini_value port))"
fi
if [ "$(tr -d '\r' <"$prog/taksivo.Ini" | sed -n 's/^boss=//p')" = "Telefonselskabet Nor" ]; then
    pass "the typed provider became the current one"
else
    fail "the typed provider was not stored"
fi

# The start-up goes on with the program choice; its "OK" is the default button.
choice=$(window "Select program")
settled
check_centred "$choice" "program choice"
focus "$choice"
xdotool key Return
gone "Select program" || fail "Enter left the program choice open"
main=$(window "Taksivo v1.3")
settled
import -window "$main" "$shots/main-english.png"
# The menus by keyboard from "Fil": Konfiguration > Opsætning.
open_menu() { # right steps from "Fil", then the keys inside
    focus "$main"
    xdotool mousemove --window "$main" 12 8 click 1
    sleep 0.3
    shift_count=$1
    shift
    while [ "$shift_count" -gt 0 ]; do
        xdotool key Right
        shift_count=$((shift_count - 1))
    done
    sleep 0.2
    xdotool key "$@"
}
for showing in 1 2; do
    open_menu 2 Return # the first item is chosen as the menu opens
    setup=$(window "Configuration")
    settled
    check_centred "$setup" "setup dialog, showing $showing"
    focus "$setup"
    xdotool key Escape # no cancel button: stays open
    sleep 0.3
    xdotool search --onlyvisible --name "^Configuration\$" >/dev/null || fail "Escape closed the setup dialog"
    xdotool mousemove --window "$setup" 304 292 click 1 # "Fortryd"/"Cancel"
    gone "Configuration" || fail "the setup dialog stayed open after Cancel"
done
for showing in 1 2; do
    open_menu 1 Down Down Down Right Down Return # View > Amount > Total Amount
    totals=$(window "Total Amount")
    settled
    check_centred "$totals" "totals window, showing $showing"
    focus "$totals"
    xdotool key Return # "OK" is the default button
    gone "Total Amount" || fail "Enter left the totals window open"
done
for showing in 1 2; do
    focus "$main"
    xdotool mousemove --window "$main" 200 "$(($(xwininfo -id "$main" | awk -F: '/Height/ {print $2+0}') - 8))" click --repeat 2 --delay 80 1
    date=$(timeout 20 sh -c 'until xdotool search --onlyvisible --name "^[0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9]\$" 2>/dev/null; do sleep 0.2; done' | head -n 1)
    if [ -z "$date" ]; then
        fail "a double click on the status line did not open the date window"
        break
    fi
    settled
    check_centred "$date" "date window, showing $showing"
    xdotool mousemove --window "$date" 305 217 click 1 # "Luk"/"Close"
    sleep 0.5
done
quit_meter
stop_x

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; screenshots in $shots"
    exit 1
fi
echo "all desktop checks passed; screenshots in $shots"
