# Part of desktop.sh, run by it on openbox: the keyboard and the desktop's font, as a user
# meets them.
#   - F10 and Alt with a menu's letter open the menus; the arrow keys move in the provider
#     list without choosing, Enter or a click chooses any entry, the first too;
#   - Alt with a letter picks the setup dialog's tabs and buttons, and never types into a field;
#   - a large desktop font draws the windows that much larger.

keys_ini='[Boss]\r\nboss=Tele\r\nalle=3\r\n[AlleBoss]\r\n1=Tele\r\n2=Net\r\n3=Mail\r\n'
keys_ini="$keys_ini"'[Tele]\r\nprcheck3=0\r\n[Net]\r\nprcheck3=0\r\n[Mail]\r\nprcheck3=0\r\n'
program_dir keys "$keys_ini"
start_meter
window "Taksivo v1.3" && main=$win

# Opens the provider list from the main window with the keys given (the menu, then its first
# item), and sets $boss to the list's window.
open_provider_list() { # keys that open "Fil"
    boss=""
    focus "$main" || return 1
    xdotool key "$1"
    await menus_open || { fail "$1 opened no menu on the main window"; return 1; }
    xdotool key Return # "Skift Udbyder", the first item
    window Boss || return 1
    boss=$win
    focus "$boss"
}

# Each round: how the list is opened, what is done in it, the provider it must choose.
choose_round() { # opening key, what, provider, then keys and "click ROW" in turn
    open_provider_list "$1" || return 0
    what=$2 want=$3
    shift 3
    while [ $# -gt 0 ]; do
        if [ "$1" = click ]; then
            # Rows are 13 pixels high from the top of the list.
            xdotool mousemove --window "$boss" 30 $(($2 * 13 + 6)) click 1
            shift
        else
            xdotool key "$1"
        fi
        shift
    done
    gone Boss "the provider list stayed open after $what"
    if await stored boss "$want"; then
        pass "$what chose $want"
    else
        fail "$what chose $(ini_value boss) instead of $want"
    fi
}
if [ -n "$main" ]; then
    # Down, Down from the first entry reaches the third only if Down does not choose at once.
    choose_round F10 "F10, then Down, Down and Enter in the list" Mail Down Down Return
    choose_round alt+f "Alt+F, then a click on the first entry" Tele click 0
    choose_round F10 "Down, Up and Space" Tele Down Up space
    choose_round alt+f "Down and a click on the second entry" Net Down click 1
    choose_round F10 "Enter on the first entry as the list opens" Tele Return
fi

# The setup dialog from the keyboard: Alt+K opens "Konfiguration", Enter its "Opsætning".
setup=""
if [ -n "$main" ] && focus "$main"; then
    xdotool key alt+k
    if await menus_open; then
        xdotool key Return
        window "Opsætning" && setup=$win
    else
        fail "Alt+K opened no menu"
    fi
fi
if [ -n "$setup" ] && focus "$setup"; then
    settled_shot "$setup" "$shots/keys-udbyder.png" || true
    udbyder=$shot_pixels
    xdotool key alt+b
    if settled_shot "$setup" "$shots/keys-begivenhed.png" "$udbyder"; then
        pass "Alt+B showed the page of \"Begivenhed\""
    else
        fail "Alt+B did not change the page"
    fi
    xdotool key alt+u
    if settled_shot "$setup" "$work/keys-back.png" "" "$udbyder"; then
        pass "Alt+U came back to the page of \"Udbyder\""
    else
        fail "Alt+U did not come back to the page of \"Udbyder\""
    fi
    # The provider field has the focus with its name chosen. A typed "q" would name a new
    # provider and enable "Luk", which Alt+L would then press.
    xdotool key alt+q alt+l alt+f
    gone "Opsætning" "Alt+F (\"Fortryd\") left the setup dialog open"
    if tr -d '\r' <"$prog/taksivo.Ini" | grep -Eq '^([0-9]+|boss)=[qflQFL]$'; then
        fail "Alt and a letter typed into the provider field"
    else
        pass "Alt and a letter typed nothing into the provider field"
    fi
fi
quit_meter

# A desktop font twice the size the windows were laid out for draws them twice as large. The
# desktop's font comes from KDE's settings, which Qt reads by itself on a KDE desktop.
program_dir large "$keys_ini"
mkdir -p "$work/config"
printf '[General]\nfont=DejaVu Sans,18,-1,5,50,0,0,0,0,0\n' >"$work/config/kdeglobals"
(
    XDG_CONFIG_HOME=$work/config XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5
    export XDG_CONFIG_HOME XDG_CURRENT_DESKTOP KDE_SESSION_VERSION
    cd "$prog" && exec ./taksivo
) >"$work/meter.log" 2>&1 &
meter=$!
pids="$pids $meter"
if window "Taksivo v1.3"; then
    set -- $(xwininfo -id "$win" | awk -F: '/Width/ {w = $2 + 0} /Height/ {h = $2 + 0} END {print w, h}')
    # 401 by 124 as laid out (the menu bar over 108 of client area).
    if [ "$1" -ge 790 ] && [ "$1" -le 812 ] && [ "$2" -ge 240 ] && [ "$2" -le 256 ]; then
        pass "a font twice as large draws the main window ${1}x$2"
    else
        fail "with a font twice as large the main window is ${1}x$2, not about 802 wide"
    fi
    import -window "$win" "$shots/main-large-font.png"
fi
quit_meter
