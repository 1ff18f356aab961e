#!/usr/bin/env bash
# Compares how a plot file comes in with how hp2xx, a renderer of plot files
# we did not write, draws it: "plot-silhouette.sh PROBE FILE WORK" prints the
# overlap of the two silhouettes and the width and height of each in
# millimetres. Both are drawn with thin pens at about 1000 pixels across the
# larger side; the overlap is the smaller of the two shares of each drawing's
# ink that lies within 0.5 % of the longer side of the other's. hp2xx is
# told to leave the plot size (PS) alone, as a plotter whose scaling points
# are set leaves the drawing alone. A fourth argument, "X Y" in plotter
# units, is the sheet a file that scales without IP was written for; hp2xx
# takes it as the device's range (its -W across, -H up).
set -euo pipefail
probe="$1" file="$2" work="$3" sheet="${4:-}"
mkdir -p "$work"
range=()
if [ -n "$sheet" ]; then
    read -r across up <<<"$sheet"
    range=(-W "$across" -H "$up")
fi
hp2xx -q -t -N -n -p 1 "${range[@]}" -m eps -f "$work/ref.eps" "$file" >/dev/null 2>&1
read -r _ _ bw bh < <(grep '^%%BoundingBox:' "$work/ref.eps" | head -1 | cut -d' ' -f2-)
dpi=$(awk -v w="$bw" -v h="$bh" 'BEGIN { m = (w > h ? w : h); r = 1000 * 72 / (m > 0 ? m : 1); printf "%.3f", (r > 1000 ? 1000 : r) }')
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pnggray -r"$dpi" -dEPSCrop -o "$work/ref.png" "$work/ref.eps"

# Ours: the design's bounds from the import, the drawing from the SVG export
# with its view cut to those bounds and every stroke 0.1 mm wide.
"$probe" import "$file" >"$work/objects.txt"
read -r x0 y0 x1 y1 < <(head -1 "$work/objects.txt" | sed -E 's/.* bounds //')
"$probe" convert "$file" "$work/ours.svg" >/dev/null
m=4 # units of margin, so that strokes on the edge stay whole
w=$(awk -v a="$x0" -v b="$x1" -v m="$m" 'BEGIN { print b - a + 2 * m }')
h=$(awk -v a="$y0" -v b="$y1" -v m="$m" 'BEGIN { print b - a + 2 * m }')
sed -E -e "s/width=\"[0-9.]+px\" height=\"[0-9.]+px\" viewBox=\"[^\"]*\"/width=\"${w}px\" height=\"${h}px\" viewBox=\"$(awk -v a="$x0" -v m="$m" 'BEGIN{print a - m}') $(awk -v a="$y0" -v m="$m" 'BEGIN{print a - m}') $w $h\"/" \
    "$work/ours.svg" >"$work/ours-cut.svg"
echo '* { fill: none !important; stroke: black !important; stroke-width: 0.378px !important; }' >"$work/pen.css"
rsvg-convert -z "$(awk -v d="$dpi" 'BEGIN { print d / 96 }')" -b white -s "$work/pen.css" "$work/ours-cut.svg" \
    -o "$work/ours-rgb.png"

ink() { convert "$1" -colorspace Gray -bordercolor white -border 8 -negate -threshold 1% -trim +repage "$2"; }
ink "$work/ref.png" "$work/ref-ink.png"
ink "$work/ours-rgb.png" "$work/ours-ink.png"
read -r rw rh <<<"$(identify -format "%w %h" "$work/ref-ink.png")"
read -r ow oh <<<"$(identify -format "%w %h" "$work/ours-ink.png")"
convert "$work/ours-ink.png" -resize "${rw}x${rh}!" -threshold 50% "$work/ours-fit.png"
k=$(awk -v a="$rw" -v b="$rh" 'BEGIN { m = (a > b ? a : b); k = int(m * 0.005 + 0.5); print (k < 1 ? 1 : k) }')
convert "$work/ref-ink.png" -morphology Dilate "Disk:$k" "$work/ref-wide.png"
convert "$work/ours-fit.png" -morphology Dilate "Disk:$k" "$work/ours-wide.png"
mean() { convert "$@" -format "%[fx:mean]" info:; }
share() { # the share of $1's ink inside $2
    awk -v both="$(mean "$1" "$2" -compose Multiply -composite)" -v all="$(mean "$1")" \
        'BEGIN { print (all > 0 ? both / all : 0) }'
}
a=$(share "$work/ref-ink.png" "$work/ours-wide.png")
b=$(share "$work/ours-fit.png" "$work/ref-wide.png")
awk -v a="$a" -v b="$b" -v rw="$rw" -v rh="$rh" -v ow="$ow" -v oh="$oh" -v d="$dpi" \
    'BEGIN { printf "overlap %.4f ref %.2f x %.2f mm ours %.2f x %.2f mm\n", (a < b ? a : b), rw / d * 25.4, rh / d * 25.4, ow / d * 25.4, oh / d * 25.4 }'
