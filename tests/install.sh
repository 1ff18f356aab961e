#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that what arrives there is
# a working program: its resources and settings defaults, desktop entry, icon,
# file type and udev rules, and that the installed program starts from that
# prefix and keeps running until it is stopped.
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install check: $*" >&2; exit 1; }
for f in bin/vardeno share/vardeno/strings/ui.strings share/vardeno/palettes/Standard.pal share/vardeno/defaults.conf \
         share/applications/vardeno.desktop share/mime/packages/vardeno.xml \
         share/icons/hicolor/scalable/apps/vardeno.svg lib/udev/rules.d/70-vardeno-cutters.rules; do
    [ -e "$prefix/$f" ] || fail "$f is missing"
done
[ -x "$prefix/bin/vardeno" ] || fail "the program is not executable"
# The shipped settings defaults hold the key the shipped packages are sealed with.
cmp -s "$prefix/share/vardeno/defaults.conf" "$(dirname "$0")/../resources/defaults.conf" ||
    fail "defaults.conf differs from the source tree's"
grep -q '^"PackageKey" string "[0-9a-f]\{64\}"$' "$prefix/share/vardeno/defaults.conf" || fail "no package key default"

# The desktop entry starts the installed program by name, with its icon.
grep -qx 'Exec=vardeno %F' "$prefix/share/applications/vardeno.desktop" || fail "desktop entry Exec"
grep -qx 'Icon=vardeno' "$prefix/share/applications/vardeno.desktop" || fail "desktop entry Icon"
# The file type is valid XML and claims the project extension the program saves.
xmllint --noout "$prefix/share/mime/packages/vardeno.xml"
grep -q 'pattern="\*.vdn6"' "$prefix/share/mime/packages/vardeno.xml" || fail "no .vdn6 glob"
# The icon draws.
rsvg-convert -w 64 "$prefix/share/icons/hicolor/scalable/apps/vardeno.svg" -o "$work/icon.png"
[ -s "$work/icon.png" ] || fail "the icon does not draw"
# Every udev rule names a vendor (and a product where one is known) and grants
# access to the user at the seat.
rules="$prefix/lib/udev/rules.d/70-vardeno-cutters.rules"
if grep -v '^#' "$rules" | grep -v '^$' | grep -qv 'idVendor}=="[0-9a-f]\{4\}".*TAG+="uaccess"'; then
    fail "a udev rule without a vendor or uaccess"
fi

# The installed program runs from the prefix with a fresh home and no display.
mkdir -p "$work/home"
status=0
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_RUNTIME_DIR="$work/home/run" QT_QPA_PLATFORM=offscreen VARDENO_RESOURCES= \
    timeout 5 "$prefix/bin/vardeno" >"$work/out.txt" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$work/out.txt" >&2; fail "the installed program stopped with $status"; }
echo "install check passed"
