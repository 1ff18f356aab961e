#!/usr/bin/env bash
# The main road as a new user walks it, with real mouse and keyboard input on
# a virtual display: a first start, a new project, an SVG imported through the
# import dialog, text typed on the mat, everything welded, a nudge undone, a
# save through the save dialog, quit, and the project opened again from the
# command line. The saved project is then cut for Plotter Generic and the
# bytes are drawn by hp2xx, which must show the design.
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

window=""
# Starts the program and waits for its main window.
start() {
    "$bin/vardeno" "$@" >>"$out/vardeno.log" 2>&1 &
    pids+=($!)
    app=$!
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name "^Vardeno 6: " 2>/dev/null | head -1 || true)
        [ -n "$window" ] && break
        kill -0 "$app" 2>/dev/null || fail "the program stopped while starting"
        sleep 0.2
    done
    [ -n "$window" ] || fail "no main window"
    eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
    sleep 1
}
# Clicks at a point of the main window.
click() {
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
    sleep 0.5
}
keys() {
    xdotool key --delay 80 "$@"
    sleep 0.6
}
# Waits for a window whose name matches, other than the main window.
dialog() {
    for _ in $(seq 50); do
        if xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; then
            sleep 0.5
            return 0
        fi
        sleep 0.2
    done
    fail "no window named $1"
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
await_title "Vardeno 6: "
click 150 200 # into the welcome screen, so that the window has the keyboard
keys ctrl+n
await_title "*Untitled*"

# --- import the SVG through the import dialog ----------------------------------
keys ctrl+shift+i
dialog "Import"
xdotool type --delay 20 "$work/design.svg"
keys Return
sleep 1
shot imported

# --- type text on the mat --------------------------------------------------------
click 400 600 # the mat, so that the canvas has the keyboard
keys t
click 400 700
xdotool type --delay 60 "Hi"
keys Escape v

# --- weld everything, nudge and take the nudge back --------------------------
keys ctrl+a alt+u
shot welded
keys Right Right Right ctrl+z

# --- save through the save dialog and quit --------------------------------------
keys ctrl+s
dialog "Save"
xdotool key ctrl+a
xdotool type --delay 20 "$work/journey.vdn6"
keys Return
sleep 1
[ -s "$work/journey.vdn6" ] || fail "the project was not saved"
keys ctrl+q
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.2; done
kill -0 "$app" 2>/dev/null && fail "the program did not quit"

# --- what was saved --------------------------------------------------------------
"$bin/vardeno-probe" project-show "$work/journey.vdn6" >"$out/project.txt"
# One welded shape: the frame with its hole, the circle and the two glyphs.
grep -q '"<Union>" paths 6 ' "$out/project.txt" || { cat "$out/project.txt" >&2; fail "the saved project has no welded shape"; }

# --- open it again as the only argument -------------------------------------
start "$work/journey.vdn6"
await_title "*journey*"
shot reopened
click 150 200
keys ctrl+q

# --- cut it and let hp2xx draw the bytes --------------------------------------
"$bin/vardeno-probe" convert "$work/journey.vdn6" "$work/journey.svg" >/dev/null
xmllint --noout "$work/journey.svg"
"$bin/vardeno-probe" cut "$work/journey.svg" "Plotter Generic" "HPGL" "$work/journey.plt" >"$out/cut.txt"
grep -q "^error 0," "$out/cut.txt" || fail "the cut failed: $(cat "$out/cut.txt")"
(cd "$work" && hp2xx -q -m png -f journey.png journey.plt) || fail "hp2xx could not draw the bytes"
# The drawing holds the welded design: a good share of its pixels are ink.
ink=$(convert "$work/journey.png" -colorspace Gray -threshold 50% -format "%[fx:(1-mean)*w*h]" info:)
[ "${ink%.*}" -gt 500 ] || fail "hp2xx drew almost nothing ($ink pixels)"
cp "$work/journey.png" "$out/cut.png"
echo "journey passed"
