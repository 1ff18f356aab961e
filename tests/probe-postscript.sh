#!/usr/bin/env bash
# PostScript and EPS files of other writers come in as ghostscript draws
# them: the ink of the imported drawing (exported as SVG, drawn by librsvg)
# covers the ink of ghostscript's first page, both at 288 to the inch, with an
# overlap of at least 0.9 and the same size within 1 % (or a pixel).
set -euo pipefail
probe_test="probe postscript"
source "$(dirname "$0")/probe-env.sh"
fixtures="$(dirname "$0")/formats/postscript/outside"

# Black where there is ink, the empty border trimmed.
silhouette() { convert "$1" -colorspace Gray -threshold 50% -trim +repage "$2"; }
size() { identify -format "%w %h" "$1"; }
ink() { convert "$1" -precision 16 -format "%[fx:round((1-mean)*w*h)]" info:; }

for file in groff.ps groff-two-pages.ps gnuplot.eps cairo.ps cairo.eps cairo-masked-picture.ps \
    cairo-masked-picture.eps cairo-strokes.ps cairo-strokes.eps eps2write.eps ps2write.ps \
    hello.ps groff-text.ps dvips.eps type42.ps pdftops3-shapes.ps pdftops3-groff.ps; do
    "$probe" convert "$fixtures/$file" "$work/ours.svg" >/dev/null || fail "$file was not imported"
    rsvg-convert -z 3 -b white "$work/ours.svg" -o "$work/ours.png" # the SVG has 96 units to the inch
    gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pnggray -r288 -dFirstPage=1 -dLastPage=1 \
        -sOutputFile="$work/gs.png" "$fixtures/$file"
    silhouette "$work/ours.png" "$work/a.png"
    silhouette "$work/gs.png" "$work/b.png"
    read -r wa ha <<<"$(size "$work/a.png")"
    read -r wb hb <<<"$(size "$work/b.png")"
    for pair in "$wa $wb" "$ha $hb"; do
        read -r x y <<<"$pair"
        d=$((x > y ? x - y : y - x)) # a pixel of rounding at the threshold, or 1 %
        [ "$d" -le 1 ] || [ $((100 * d)) -le "$y" ] || fail "$file: size $wa x $ha, ghostscript's $wb x $hb"
    done
    w=$((wa > wb ? wa : wb)) h=$((ha > hb ? ha : hb))
    for im in a b; do
        convert "$work/$im.png" -background white -gravity NorthWest -extent "${w}x${h}" "$work/$im.png"
    done
    both=$(convert "$work/a.png" "$work/b.png" -compose lighten -composite png:- | ink png:-)
    either=$(convert "$work/a.png" "$work/b.png" -compose darken -composite png:- | ink png:-)
    [ "$either" -gt 0 ] || fail "$file: no ink at all"
    [ $((100 * both)) -ge $((90 * either)) ] || fail "$file: overlap $both of $either"
    echo "$file: ${wa}x${ha} against ${wb}x${hb}, overlap $both of $either"
done
echo "probe postscript passed"
