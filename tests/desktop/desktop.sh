#!/bin/sh
# Runs the built meter as a user would, on a private X server, with and without a window
# manager, and checks with X tools what a person sees:
#   - the window's place survives a start, an exit and a second start, frame and file alike;
#   - the secondary windows stand centred, frame included, at every showing;
#   - each tab of the setup dialog shows a page of its own, and a click on "English" reaches
#     the language page;
#   - keys reach the pages, Enter answers the default button and Escape leaves the setup open;
#   - on a small screen every window opens wholly inside it, a stored place off the screen is
#     brought in while the file keeps it, and the large display keeps its place start by start;
#   - with a tray, a click on the meter's icon hides and shows the window, and while the window
#     is minimised or hidden its title, which panels show, carries the running amount.
#   - the session window draws a month alike after months back and forth (one pair of axes);
#   - the keyboard reaches the menus, the provider list and the setup dialog's letters, and a
#     large desktop font draws the windows larger (keyboard.sh).
# It never sleeps for a fixed time: each step waits for the state it needs (a window up and
# framed and still, a window gone, a menu open, the focus where the keys must go, the settings
# written), up to $DESKTOP_WAIT seconds, so a loaded machine only makes it slower. A failed
# check leaves a screenshot of the whole screen named after it in the screenshot directory.
# Every process it starts is ended when it ends, also when it stops midway.
#   desktop.sh <directory of the built taksivo> <directory for the screenshots>
set -eu
for tool in Xvfb openbox trayer xdotool xwininfo xprop xmessage import convert; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps --tests"; exit 1; }
done
meter_dir=$(cd "$1" && pwd)
shots=$(mkdir -p "$2" && cd "$2" && pwd)
rm -f "$shots"/fail-*
work=$(mktemp -d)
wait_limit=${DESKTOP_WAIT:-30}
pids=""
xserver=""
wm=""
meter=""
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

# Waits for a process that was told to end and takes it off the list, so that cleanup never
# signals a number the system has given to another process since.
reap() {
    wait "$1" 2>/dev/null || true
    rest=""
    for pid in $pids; do
        [ "$pid" = "$1" ] || rest="$rest $pid"
    done
    pids=$rest
}
trap 'exit 1' INT TERM HUP

pass() {
    echo "ok: $*"
}

# Counts a failed check and keeps the screen and the meter's output as they were.
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
    name=$(printf '%s' "$*" | tr 'A-Z' 'a-z' | tr -cs 'a-z0-9' '-' | cut -c 1-80)
    name="fail-$failures-${name%-}"
    [ -z "$xserver" ] || import -window root "$shots/$name.png" 2>/dev/null || true
    [ ! -f "$work/meter.log" ] || cp "$work/meter.log" "$shots/$name.log"
    return 0
}

# Runs the command until it succeeds, at most the given seconds.
await_for() {
    deadline=$(($(date +%s) + $1))
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

await() {
    await_for "$wait_limit" "$@"
}

# --- the X server and the window manager ---------------------------------------------------
# A private X server on a display that no other server holds; Xvfb itself picks the number.
start_x() { # [openbox] [screen size]
    rm -f "$work/display"
    screen=${2:-1280x1024}
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xserver=$!
    pids="$pids $xserver"
    await test -s "$work/display" || { echo "no X server"; exit 1; }
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    wm=""
    [ "${1:-}" = openbox ] || return 0
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    pids="$pids $wm"
    await wm_announced || { fail "openbox did not start"; exit 1; }
    # Openbox can leave the requests that reach it while it starts unread until the next one
    # comes (under load a window then never comes up): only a window that it has framed
    # shows it reads them. A change on the root window wakes it meanwhile.
    xmessage -name desktop-probe -geometry +0+0 probe >/dev/null 2>&1 &
    probe=$!
    pids="$pids $probe"
    await probe_framed || { fail "openbox framed no window"; exit 1; }
    kill "$probe"
    reap "$probe"
    await absent_class desktop-probe || fail "the probe window stayed"
}

wm_announced() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window
}

probe_framed() {
    xprop -root -f _DESKTOP_SUITE_WAKE 32c -set _DESKTOP_SUITE_WAKE "$(date +%s)" 2>/dev/null || true
    for id in $(xdotool search --onlyvisible --classname '^desktop-probe$' 2>/dev/null); do
        xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = && return 0
    done
    return 1
}

absent_class() {
    ! xdotool search --onlyvisible --classname "^$1\$" >/dev/null 2>&1
}

stop_x() {
    stop_meter
    [ -z "$wm" ] || { kill "$wm" 2>/dev/null || true; reap "$wm"; }
    kill "$xserver" 2>/dev/null || true
    reap "$xserver"
    xserver=""
    wm=""
}

# --- the meter -----------------------------------------------------------------------------
# A fresh program directory with the meter and its files; $2 is the settings file's text.
program_dir() {
    prog="$work/prog.$1"
    rm -rf "$prog"
    mkdir -p "$prog"
    for f in taksivo libtaksivo_daychart.so dansk.hjp english.hjp front.bmp; do
        cp "$meter_dir/$f" "$prog/"
    done
    [ -z "${2:-}" ] || printf '%b' "$2" >"$prog/taksivo.Ini"
}

start_meter() {
    (cd "$prog" && exec ./taksivo) >"$work/meter.log" 2>&1 &
    meter=$!
    pids="$pids $meter"
}

meter_ended() {
    ! kill -0 "$meter" 2>/dev/null
}

# Ends a meter that a failed step left running, so that the next step finds only its own.
stop_meter() {
    [ -n "$meter" ] || return 0
    if ! meter_ended; then
        kill "$meter" 2>/dev/null || true
    fi
    reap "$meter"
    meter=""
}

# --- windows -------------------------------------------------------------------------------
# The meter's visible window whose name matches the pattern exactly.
visible() {
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $meter\$"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# The outer edge of a window: its frame's left, top, width and height.
frame() {
    [ -n "$1" ] || { echo "0 0 0 0"; return; }
    geometry=$(xwininfo -id "$1" 2>/dev/null | awk -F: '
        /Absolute upper-left X/ {x = $2 + 0}
        /Absolute upper-left Y/ {y = $2 + 0}
        /Width/ {w = $2 + 0}
        /Height/ {h = $2 + 0}
        END {print x + 0, y + 0, w + 0, h + 0}')
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    [ -n "$extents" ] || extents=0,0,0,0
    set -- $geometry $(echo "$extents" | tr ',' ' ')
    echo "$(($1 - $5)) $(($2 - $7)) $(($3 + $5 + $6)) $(($4 + $7 + $8))"
}

# A window is ready once it is mapped, framed when there is a window manager, and its frame
# stands still: the window manager places it, then the meter may centre it once more.
window_ready() { # window id
    xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 1
    if [ -n "$wm" ]; then
        xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = || return 1
    fi
    still=$(frame "$1")
    for i in 1 2; do
        sleep 0.25
        [ "$(frame "$1")" = "$still" ] || return 1
    done
}

# Waits for the meter's window named $1 (a pattern matched whole) to be up and ready, and
# sets $win to its id, or to nothing after a failed check.
window() {
    win=""
    if await visible "$1" >/dev/null; then
        win=$(visible "$1") || win=""
    fi
    if [ -z "$win" ]; then
        fail "no window \"$1\" came up"
        return 1
    fi
    await window_ready "$win" || { fail "window \"$1\" did not settle"; return 1; }
}

absent() {
    ! visible "$1" >/dev/null
}

gone() { # name pattern, what failed
    await absent "$1" || fail "$2"
}

has_focus() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# Gives the keyboard to a window and waits until the X server has it there.
focus() {
    for attempt in 1 2 3; do
        if [ -n "$wm" ]; then
            xdotool windowactivate "$1" >/dev/null 2>&1 || true
        else
            xdotool windowfocus "$1" >/dev/null 2>&1 || true
        fi
        ! await_for $((wait_limit / 3)) has_focus "$1" || return 0
    done
    fail "the focus did not come to window $1 ($(xprop -id "$1" WM_NAME 2>/dev/null))"
    return 1
}

ini_value() {
    tr -d '\r' <"$prog/taksivo.Ini" 2>/dev/null | sed -n "s/^$1=//p" | head -n 1
}

stored() { # key, value
    [ "$(ini_value "$1")" = "$2" ]
}

# The file's time is set back before each start, so a later time shows the meter wrote it.
settings_written() {
    [ "$(stat -c %Y "$prog/taksivo.Ini")" != 0 ]
}

quit_meter() {
    window "Taksivo v1.3" || { stop_meter; return; }
    main=$win
    focus "$main" || { stop_meter; return; }
    xdotool key ctrl+x
    window Information || { stop_meter; return; }
    question=$win
    check_centred "$question" "exit question"
    focus "$question" || { stop_meter; return; }
    xdotool key Return # the focus is on "Ja" at the first question
    await meter_ended || fail "the meter did not end after Afslut"
    stop_meter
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

# --- screenshots of a window -----------------------------------------------------------------
pixels() { # png
    convert "$1" rgb:- | md5sum | cut -d' ' -f1
}

# Takes shots of the window into $2 until two in a row are alike and, when given, unlike the
# pixels $3 (what was shown before a change) or like the pixels $4; sets $shot_pixels.
settled_shot() { # window id, png, pixels to leave, pixels to reach
    deadline=$(($(date +%s) + wait_limit))
    last=""
    while :; do
        import -window "$1" "$2" 2>/dev/null || true
        shot_pixels=$(pixels "$2" 2>/dev/null) || shot_pixels=""
        if [ -n "$shot_pixels" ] && [ "$shot_pixels" = "$last" ] &&
            [ "$shot_pixels" != "${3:-}" ] && { [ -z "${4:-}" ] || [ "$shot_pixels" = "$4" ]; }; then
            return 0
        fi
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        last=$shot_pixels
        sleep 0.2
    done
}

# --- menus -----------------------------------------------------------------------------------
# The ids of the meter's open menus: its windows that pass the window manager by, tooltips
# aside (a menu shown again may carry the type of a normal window).
open_menus() {
    for id in $(xdotool search --onlyvisible --pid "$meter" 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP || echo "$id"
    done
    return 0
}

menus_open() {
    [ -n "$(open_menus)" ]
}

menus_other_than() {
    now=$(open_menus | tr '\n' ' ')
    [ -n "$now" ] && [ "$now" != "$1" ]
}

# Opens "Fil" on the main window with the mouse, then presses the keys; after each Right it
# waits for the next menu to open, so no key reaches a menu that is not up yet.
open_menu() { # keys
    focus "$main" || return 1
    opened=""
    for attempt in 1 2; do
        xdotool mousemove --window "$main" 12 8 click 1
        if await menus_open; then
            opened=1
            break
        fi
    done
    [ -n "$opened" ] || { fail "the menu \"Fil\" did not open"; return 1; }
    for key in "$@"; do
        before=$(open_menus | tr '\n' ' ')
        xdotool key "$key"
        if [ "$key" = Right ]; then
            await menus_other_than "$before" || { fail "Right opened no further menu"; return 1; }
        fi
    done
}

# --- the window's place round trip ------------------------------------------------------
position_round_trip() { # label
    label=$1
    program_dir "place-$label" '[Window]\r\nleft=196\r\ntop=223\r\n[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\n'
    for run in 1 2; do
        touch -d @0 "$prog/taksivo.Ini"
        start_meter
        if window "Taksivo v1.3"; then
            set -- $(frame "$win")
            if [ "$1,$2" = "196,223" ]; then
                pass "$label, start $run: frame at 196,223"
            else
                fail "$label, start $run: frame at $1,$2 instead of 196,223"
            fi
        fi
        quit_meter
        if ! settings_written; then
            fail "$label, exit $run: the settings file was not written"
        elif stored left 196 && stored top 223; then
            pass "$label, exit $run: stored 196,223"
        else
            fail "$label, exit $run: stored $(ini_value left),$(ini_value top) instead of 196,223"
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
window "Opsætning" && setup=$win && check_centred "$setup" "setup dialog at start-up"
focus "$setup" || true
# The focus is in the provider field, its text chosen: typing names the provider.
xdotool type --delay 30 "Telefonselskabet Nor"
tab=0
previous=""
for title in Udbyder Begivenhed Sprog Modem Start; do
    shot="$shots/setup-$tab.png"
    if settled_shot "$setup" "$shot" "$previous"; then
        pass "the page of \"$title\" differs from the one before it"
    else
        fail "the page of \"$title\" looks like the page before it"
    fi
    previous=$shot_pixels
    # The keyboard alone: the focus is on the page's first field.
    case $title in
    Begivenhed) xdotool key space ;; # CheckBox1: period 1 on
    Modem) xdotool key Up ;;         # COM 4 to COM 3
    # "Vælg program", off on Linux for a new user, on: the program choice follows the setup.
    Start) xdotool key Tab Tab Tab space ;;
    esac
    xdotool key ctrl+Tab
    tab=$((tab + 1))
done
# Round again backwards to "Sprog", then the mouse picks "English" at its place on the page.
xdotool key ctrl+Page_Up ctrl+Page_Up ctrl+Page_Up
if settled_shot "$setup" "$work/sprog.png" "" "$(pixels "$shots/setup-2.png")"; then
    pass "Ctrl+PgUp comes back to the same \"Sprog\" page"
else
    fail "Ctrl+PgUp did not come back to the \"Sprog\" page"
fi
# RadioButton2 on GroupBox6 on Panel2 on Panel1, at its centre; then "Luk".
xdotool mousemove --window "$setup" 197 77 click 1
xdotool mousemove --window "$setup" 392 292 click 1
gone "Opsætning" "the setup dialog stayed open after Luk"
await stored sprog 1 || true
if stored sprog 1; then
    pass "a click on \"English\" and \"Luk\" stored English"
else
    fail "\"English\" was not chosen by the click (sprog=$(ini_value sprog))"
fi
if stored check1 1 && stored port 3; then
    pass "the keys alone switched period 1 on and chose COM 3"
else
    fail "the keys did not reach the pages (check1=$(ini_value check1), port=$(ini_value port))"
fi
if stored boss "Telefonselskabet Nor"; then
    pass "the typed provider became the current one"
else
    fail "the typed provider was not stored"
fi

# The start-up goes on with the program choice; its "OK" is the default button.
if window "Select program"; then
    check_centred "$win" "program choice"
    focus "$win" && xdotool key Return
    gone "Select program" "Enter left the program choice open"
fi
window "Taksivo v1.3" || true
main=$win
[ -z "$main" ] || import -window "$main" "$shots/main-english.png"
# The menus by keyboard from "Fil": Konfiguration > Opsætning.
for showing in 1 2; do
    open_menu Right Right Return || continue # the first item is chosen as the menu opens
    window "Configuration" || continue
    setup=$win
    check_centred "$setup" "setup dialog, showing $showing"
    focus "$setup" || continue
    settled_shot "$setup" "$work/before-escape.png" || true
    # Escape must leave it open: the page switch that follows shows it still takes keys.
    xdotool key Escape ctrl+Tab
    if settled_shot "$setup" "$work/after-escape.png" "$shot_pixels" && ! absent "Configuration"; then
        pass "Escape left the setup dialog open, showing $showing"
    else
        fail "Escape closed the setup dialog, showing $showing"
    fi
    xdotool mousemove --window "$setup" 304 292 click 1 # "Fortryd"/"Cancel"
    gone "Configuration" "the setup dialog stayed open after Cancel"
done
for showing in 1 2; do
    open_menu Right Down Down Down Right Down Return || continue # View > Amount > Total Amount
    window "Total Amount" || continue
    check_centred "$win" "totals window, showing $showing"
    focus "$win" && xdotool key Return # "OK" is the default button
    gone "Total Amount" "Enter left the totals window open"
done
date_name="[0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9]"
for showing in 1 2; do
    # A double click whose clicks a loaded machine sent too far apart is no double click: try
    # again. The date window is modal, so a click too many never reaches the main window.
    status_y=$(($(xwininfo -id "$main" | awk -F: '/Height/ {print $2+0}') - 8))
    opened=""
    for attempt in 1 2 3; do
        xdotool mousemove --window "$main" 200 "$status_y" click --repeat 2 --delay 80 1
        if await_for $((wait_limit / 3)) visible "$date_name" >/dev/null; then
            opened=1
            break
        fi
    done
    if [ -z "$opened" ]; then
        fail "a double click on the status line did not open the date window"
        break
    fi
    window "$date_name" || break
    check_centred "$win" "date window, showing $showing"
    xdotool mousemove --window "$win" 305 217 click 1 # "Luk"/"Close"
    gone "$date_name" "\"Luk\" left the date window open"
done
# The session window's chart library is loaded when that window is first made, not before.
charts_loaded() {
    grep -q 'libQt6Charts' "/proc/$meter/maps" 2>/dev/null
}
if charts_loaded; then
    fail "the chart library was loaded before the session window was opened"
fi
if open_menu Right Down Down Down Down Return && window "Sessions"; then # View > Sessions...
    check_centred "$win" "session window"
    settled_shot "$win" "$shots/sessions-english.png" || true
    if charts_loaded; then
        pass "the session window loaded its chart"
    else
        fail "the session window did not load its chart"
    fi
    # Three months back and three forward, with the keys ("< Previous" has the focus, Tab
    # goes on to "Next >"): the window below its button row, the chart's axes and day labels
    # among it, is drawn exactly as before, not with the axes of the months between.
    sessions=$win
    below_buttons() { # png in, png out
        convert "$1" -chop 0x40 +repage "$2"
    }
    if focus "$sessions"; then
        xdotool key space space space
        settled_shot "$sessions" "$work/sessions-back.png" || true
        xdotool key Tab space space space
        settled_shot "$sessions" "$shots/sessions-english-again.png" || true
        below_buttons "$shots/sessions-english.png" "$work/before.png"
        below_buttons "$shots/sessions-english-again.png" "$work/after.png"
        below_buttons "$work/sessions-back.png" "$work/between.png"
        if [ "$(pixels "$work/before.png")" = "$(pixels "$work/after.png")" ] &&
            [ "$(pixels "$work/before.png")" != "$(pixels "$work/between.png")" ]; then
            pass "the session window's month drawn alike after three months back and forth"
        else
            fail "the session window's month drawn otherwise after three months back and forth"
        fi
    fi
    focus "$win" && xdotool key Escape
    gone "Sessions" "Escape left the session window open"
fi
quit_meter

. "$(dirname "$0")/keyboard.sh"
stop_x

# --- a small screen: 800 by 600 -------------------------------------------------------------
# The frame wholly on the screen.
check_inside() { # window id, what
    set -- "$1" "$2" $(frame "$1")
    if [ "$3" -ge 0 ] && [ "$4" -ge 0 ] && [ $(($3 + $5)) -le 800 ] && [ $(($4 + $6)) -le 600 ]; then
        pass "$2 inside the screen: frame at $3,$4, ${5}x$6"
    else
        fail "$2 not inside the screen: frame at $3,$4, ${5}x$6"
    fi
}

terminate_meter() {
    kill -TERM "$meter" 2>/dev/null || true
    await meter_ended || fail "the meter did not end on SIGTERM"
    stop_meter
}

start_x openbox 800x600
# A place stored on a larger screen is brought onto this one; the file keeps it for that one.
program_dir far '[Window]\r\nleft=2200\r\ntop=1400\r\n[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\n'
touch -d @0 "$prog/taksivo.Ini"
start_meter
if window "Taksivo v1.3"; then
    main=$win
    check_inside "$main" "main window stored at 2200,1400"
    import -window root "$shots/small-screen-main.png" 2>/dev/null || true
    if open_menu Right Down Down Down Down Return && window "Sessioner"; then # Vis > Sessioner...
        check_inside "$win" "session window"
        import -window root "$shots/small-screen-sessions.png" 2>/dev/null || true
        focus "$win" && xdotool key Escape
        gone "Sessioner" "Escape left the session window open"
    fi
    open_menu Right Right Return && window "Opsætning" && check_inside "$win" "setup dialog" &&
        xdotool mousemove --window "$win" 304 292 click 1 # "Fortryd"
    gone "Opsætning" "the setup dialog stayed open after Fortryd"
fi
terminate_meter
if ! settings_written; then
    fail "small screen: the settings file was not written"
elif stored left 2200 && stored top 1400; then
    pass "small screen: the file kept the place 2200,1400"
else
    fail "small screen: stored $(ini_value left),$(ini_value top) instead of 2200,1400"
fi

# The large display at 300,300 stays there, start after start.
program_dir large '[Window]\r\nleft=300\r\ntop=300\r\n[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\nradio7=1\r\n'
for run in 1 2 3; do
    touch -d @0 "$prog/taksivo.Ini"
    start_meter
    if window "Taksivo v1.3"; then
        set -- $(frame "$win")
        if [ "$1,$2" = "300,300" ] && [ "$4" -lt 110 ]; then
            pass "large display, start $run: frame at 300,300, ${3}x$4"
        else
            fail "large display, start $run: frame at $1,$2, ${3}x$4 instead of at 300,300"
        fi
        [ "$run" != 1 ] || import -window root "$shots/small-screen-large-display.png" 2>/dev/null || true
    fi
    terminate_meter
    if stored left 300 && stored top 300; then
        pass "large display, exit $run: stored 300,300"
    else
        fail "large display, exit $run: stored $(ini_value left),$(ini_value top) instead of 300,300"
    fi
done

# --- the tray ---------------------------------------------------------------------------------
trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 &
tray=$!
pids="$pids $tray"
# The meter's other mapped window is its tray icon.
tray_icon() {
    for id in $(xdotool search --pid "$meter" 2>/dev/null); do
        [ "$id" != "$main" ] || continue
        xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && echo "$id" && return 0
    done
    return 1
}
tray_up() { # trayer's panel
    xdotool search --onlyvisible --class trayer >/dev/null 2>&1 ||
        xdotool search --onlyvisible --classname trayer >/dev/null 2>&1
}
main_title() {
    xprop -id "$main" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/p'
}
title_changed() { # from
    [ "$(main_title)" != "$1" ]
}
titled() { # pattern
    main_title | grep -qx "$1"
}
viewable() {
    xwininfo -id "$main" 2>/dev/null | grep -q IsViewable
}
hidden() {
    ! viewable
}
# The meter looks for a tray once, when it starts.
await tray_up || fail "trayer did not come up"
program_dir tray '[Window]\r\nleft=300\r\ntop=300\r\n[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\nstart=0\r\nminute=6\r\nvaluta=Euro\r\n'
start_meter
if window "Taksivo v1.3"; then
    main=$win
    if await tray_icon >/dev/null; then
        icon=$(tray_icon)
        # A click on the icon, the window's state and title that must follow, and what that is.
        click_tray() { # hidden|viewable, title, what
            xdotool mousemove --window "$icon" 11 11 click 1
            if await "$1" && await titled "$2"; then
                pass "$3"
            else
                fail "not so: $3 (the window is $(viewable && echo shown || echo hidden), titled \"$(main_title)\")"
            fi
        }
        click_tray hidden "Taksivo - Man" \
            "a click on the tray icon hid the window; its title became \"Taksivo - Man\""
        click_tray viewable "Taksivo v1.3" "a second click showed the window with its caption again"
        window "Taksivo v1.3" || true
        # "Start", then minimised: the title follows the running amount.
        height=$(xwininfo -id "$main" | awk -F: '/Height/ {print $2 + 0}')
        xdotool mousemove --window "$main" 351 $((height - 108 + 66)) click 1
        xdotool windowminimize "$main"
        if await titled 'Taksivo ([0-9]*\.[0-9][0-9])'; then
            first=$(main_title)
            if await_for 5 title_changed "$first"; then
                pass "minimised, the title follows the running amount: $first, then $(main_title)"
            else
                fail "minimised, the title stayed \"$first\""
            fi
        else
            fail "minimised during a session, the title is \"$(main_title)\""
        fi
        import -window root "$shots/tray-minimised.png" 2>/dev/null || true
        click_tray viewable "Taksivo v1.3" \
            "a click on the tray icon brought the minimised window back with its caption"
    else
        fail "the meter showed no tray icon"
    fi
fi
terminate_meter
kill "$tray" 2>/dev/null || true
reap "$tray"
stop_x

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; screenshots in $shots"
    exit 1
fi
echo "all desktop checks passed; screenshots in $shots"
