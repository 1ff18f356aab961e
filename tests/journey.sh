#!/usr/bin/env bash
# The main road as a new user walks it, with real mouse and keyboard input on
# a virtual display: a first start, a new project, an SVG imported through the
# import dialog, text typed on the mat, everything welded, a fill chosen in the
# properties side bar, a nudge undone, a save through the save dialog, quit,
# and the project opened again from the command line. Then a cutter is added in
# "Manage My Cutters" and the design is cut from the window to a serial port
# that is a pseudo-terminal; hp2xx draws the bytes that arrive at its other
# end, and the ink must lie where the design lies on the mat.
#
# Usage: tests/journey.sh BUILD_DIR. Leaves its screenshots in
# BUILD_DIR/journey/ when a step fails.
set -euo pipefail
build=$(cd "$1" && pwd)
bin="$build/bin"
out="$build/journey"
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
# A command that fails outside the checks ends the run too: say where.
trap 'echo "journey: a command failed at line $LINENO: $BASH_COMMAND" >&2' ERR

fail() {
    echo "journey: $*" >&2
    import -display "$DISPLAY" -window root "$out/failed.png" 2>/dev/null || true
    exit 1
}

# A display of our own, never the user's.
exec 5<> <(:)
Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 number <&5 || fail "Xvfb did not start"
export DISPLAY=":$number"

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/tmp" LC_ALL=C.UTF-8
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset VARDENO_RESOURCES QT_QPA_PLATFORM

cat >"$work/design.svg" <<'EOF'
<svg xmlns="http://www.w3.org/2000/svg" width="4in" height="3in" viewBox="0 0 400 300">
  <path d="M50 50 H250 V200 H50 Z M100 100 H200 V150 H100 Z" fill="#3060c0" fill-rule="evenodd"/>
  <circle cx="320" cy="120" r="60" fill="#c03030"/>
</svg>
EOF

# Waits (bounded) for a visible window whose name matches and sets DX, DY,
# DWIDTH and DHEIGHT to its geometry.
await_window() {
    local id
    id=$(timeout "${2:-10}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1) ||
        fail "no window named $1"
    [ -n "$id" ] || fail "no window named $1"
    eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/D/')"
    sleep 0.3 # the window maps before its widgets take input
}
# Waits (bounded) until no visible window's name matches.
await_gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    fail "the window $1 stayed open"
}

window=""
# Starts the program and waits for its main window; X, Y, WIDTH and HEIGHT
# are its geometry.
start() {
    "$bin/vardeno" "$@" >>"$out/vardeno.log" 2>&1 &
    pids+=($!)
    app=$!
    # The splash window carries the program's name too; the main window is
    # the one of a full size.
    window=""
    for _ in $(seq 100); do
        for w in $(xdotool search --onlyvisible --name "^Vardeno 6($|: )" 2>/dev/null); do
            width=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed -n 's/^WIDTH=//p')
            if [ "${width:-0}" -gt 600 ]; then
                window=$w
                break 2
            fi
        done
        sleep 0.2
    done
    kill -0 "$app" 2>/dev/null || fail "the program stopped while starting"
    [ -n "$window" ] || fail "no main window"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    sleep 1
}
quit() {
    keys ctrl+q
    for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || return 0; sleep 0.2; done
    fail "the program did not quit"
}
# Clicks at a point of the main window; in_dialog at a point of the window
# await_window found last.
click() {
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
    sleep 0.5
}
in_dialog() {
    xdotool mousemove $((DX + $1)) $((DY + $2)) click 1
    sleep 0.5
}
# Clicks at a point given from the bottom-right corner of the window that
# await_window found, for buttons that stay in that corner as the dialog's
# contents lay out.
in_dialog_from_end() {
    xdotool mousemove $((DX + DWIDTH - $1)) $((DY + DHEIGHT - $2)) click 1
    sleep 0.5
}
keys() {
    xdotool key --delay 80 "$@"
    sleep 0.6
}
# Picks the entry of an open drop-down list that starts with the text.
pick() {
    xdotool type --delay 40 "$1"
    keys Return
}
title() { xdotool getwindowname "$window"; }
# Waits until the main window's title matches the pattern.
await_title() {
    for _ in $(seq 50); do
        case "$(title)" in $1) return 0 ;; esac
        sleep 0.2
    done
    fail "the title stayed '$(title)', not $1"
}
shot() { import -window root "$out/$1.png"; }

# --- a first start, then a new project -------------------------------------------
start
await_title "Vardeno 6"
click 700 600 # into the welcome screen, so that the window has the keyboard
keys ctrl+n
await_window "New Project"
keys Return
await_title "*Untitled*"
# The library window of a first start waits behind the welcome screen and
# comes with the first project; Ctrl+1 puts it away.
await_window "^Library$"
click 300 600
keys ctrl+1
await_gone "^Library$"

# --- import the SVG through the import dialog ----------------------------------
keys ctrl+shift+i
await_window "Import"
xdotool type --delay 20 "$work/design.svg"
keys Return
await_gone "^Import"
shot imported

# --- type text on the mat --------------------------------------------------------
click 400 600 # the mat, so that the canvas has the keyboard
keys t
click 400 700
xdotool type --delay 60 "Hi"
keys Escape v

# --- weld everything, fill it green in the side bar ------------------------------
keys ctrl+a alt+u
shot welded
click $((WIDTH - 32)) 268 # the side bar's Fill & Stroke page
click $((WIDTH - 140)) 188 # the fill colour swatch
await_window "^Color Picker$"
in_dialog 256 55 # the green of the basic colours
in_dialog 580 353 # OK
await_gone "^Color Picker$"
shot filled

# --- nudge and take the nudge back --------------------------------------------
click 400 600
keys ctrl+a Right Right Right ctrl+z

# --- save through the save dialog and quit --------------------------------------
keys ctrl+s
await_window "Save"
xdotool key ctrl+a
xdotool type --delay 20 "$work/journey.vdn6"
keys Return
await_gone "^Save"
[ -s "$work/journey.vdn6" ] || fail "the project was not saved"
quit

# --- what was saved --------------------------------------------------------------
"$bin/vardeno-probe" project-show "$work/journey.vdn6" >"$out/project.txt"
# One welded shape: the frame with its hole, the circle and the two glyphs.
union=$(grep '"<Union>" paths 6 ' "$out/project.txt") || { cat "$out/project.txt" >&2; fail "the saved project has no welded shape"; }
"$bin/vardeno-probe" convert "$work/journey.vdn6" "$work/journey.svg" >/dev/null
xmllint --noout "$work/journey.svg"
grep -qi '#00ff00' "$work/journey.svg" || fail "the welded shape lost its green fill"

# --- open it again as the only argument -------------------------------------
# Port lists show the serial ports the system reports, and the port a cutter
# last used even when no scan finds it. The pseudo-terminal stands for a
# cutter on a serial cable: the settings an earlier run kept for the brand
# name it as the serial port, and hp2xx gets what arrives at the other end.
cat >"$work/serial-end.py" <<'EOF'
import os, pty, select, sys, tty
master, slave = pty.openpty()
tty.setraw(slave)
print(os.ttyname(slave), flush=True)
with open(sys.argv[1], "wb") as out:
    while True:
        select.select([master], [], [])
        out.write(os.read(master, 65536))
        out.flush()
EOF
python3 "$work/serial-end.py" "$work/journey.plt" >"$work/pty.name" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/pty.name" ] && break; sleep 0.1; done
pts=$(cat "$work/pty.name")
[ -c "$pts" ] || fail "no pseudo-terminal"
prefs="$HOME/Documents/Holmvik/Data/ORMSTAD6/Prefs"
mkdir -p "$prefs"
cat >"$prefs/Plotter Generic.dat" <<EOF
<xml version="1.0" encoding="UTF-8">
<cutter_prefs c="plottergeneric" m="PlotterGenericHpgl">
<model n="PlotterGenericHpgl" ><settings><connection><conn_serial><devport t="serial" p="99" path="$pts" n="pseudo-terminal" />
</conn_serial></connection></settings></model>
</cutter_prefs>
</xml>
EOF

start "$work/journey.vdn6"
await_title "*journey*"
shot reopened
click 400 900 # the mat, away from the design

# --- add a cutter: the first cut opens "Manage My Cutters" ---------------------
keys ctrl+shift+c
await_window "^Manage My Cutters$"
in_dialog 519 22 # Company/Brand
pick "Plotter Generic"
in_dialog 469 81 # <-- Add to list
keys Return      # Done
await_gone "^Manage My Cutters$"

# --- cut on the serial port --------------------------------------------------------
keys ctrl+shift+c
await_window "^Cut Settings$"
in_dialog 222 144 # Connection
pick "Serial"
in_dialog 184 176 # Port: the stored pseudo-terminal, typed as its device path
keys ctrl+a
xdotool type --delay 40 "$pts"
keys Tab
shot settings
in_dialog_from_end 137 24 # Cut
await_window "^Cut Session$" 60
shot cut
keys Return
await_gone "^Cut Session$"
quit

# --- hp2xx draws the bytes -------------------------------------------------------
[ -s "$work/journey.plt" ] || fail "nothing arrived on the serial port"
cp "$work/journey.plt" "$out/cut.plt"
# The mat in plotter units (1016 to the inch) at 50 pixels to the inch. The
# plotter's axes run along the mat's y and x from the far corner, so the
# picture turned a quarter to the left is the mat as the window shows it.
(cd "$work" && hp2xx -q -m png -x 0 -X 12192 -y 0 -Y 12192 -w 304.8 -h 304.8 -d 50 -f plotted.png journey.plt) 2>/dev/null ||
    fail "hp2xx could not draw the bytes"
convert "$work/plotted.png" -rotate -90 "$out/cut.png"
ink=$(convert "$out/cut.png" -colorspace Gray -threshold 50% -format "%[fx:(1-mean)*w*h]" info:)
[ "${ink%.*}" -gt 300 ] || fail "hp2xx drew almost nothing ($ink pixels)"
# The ink's box against the welded shape's box that the project reports, in
# tenths of an inch: "at X, Y size W x H in".
read -r ax ay aw ah < <(sed -E 's/.* at ([0-9.]+), ([0-9.]+) size ([0-9.]+) x ([0-9.]+) in.*/\1 \2 \3 \4/' <<<"$union")
read -r iw ih ix iy < <(convert "$out/cut.png" -trim -format "%w %h %X %Y\n" info: | tr -d '+')
tenths() { awk -v v="$1" -v s="$2" 'BEGIN { printf "%d", v * s * 10 + 0.5 }'; }
px=$(awk 'BEGIN { print 1 / 50.25 }') # hp2xx adds three pixels to the 600 of the mat
for pair in "$(tenths "$ix" "$px") $(tenths "$ax" 1)" "$(tenths "$iy" "$px") $(tenths "$ay" 1)" \
    "$(tenths "$iw" "$px") $(tenths "$aw" 1)" "$(tenths "$ih" "$px") $(tenths "$ah" 1)"; do
    read -r got want <<<"$pair"
    [ $((got - want)) -le 1 ] && [ $((want - got)) -le 1 ] ||
        fail "the ink's box (${iw}x${ih}+${ix}+${iy} px) is not where the design is (${union##*at })"
done
echo "journey passed"
