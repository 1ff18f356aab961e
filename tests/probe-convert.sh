#!/usr/bin/env bash
# vardeno-probe convert takes a drawing with a typed text to a drawing, a
# picture and a project, as the program's import and export do: the text
# comes along as outlines in each, and the picture shows ink where it stands.
set -euo pipefail
probe_test="probe convert"
source "$(dirname "$0")/probe-env.sh"

cat > "$work/text.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="6in" height="4in" viewBox="0 0 576 384">
  <text x="96" y="192" font-family="DejaVu Sans" font-size="96" fill="#000">Hi</text>
</svg>
SVG
"$probe" convert "$work/text.svg" "$work/out.svg" >/dev/null || fail "no SVG was written"
xmllint --noout "$work/out.svg"
[ "$(grep -c '<path' "$work/out.svg")" -ge 2 ] || fail "the SVG lost the text's letters"

"$probe" convert "$work/text.svg" "$work/out.png" >/dev/null || fail "no picture was written"
# The letters stand from about 1 to 2.3 inches across and 1.3 to 2 inches down
# at 96 to the inch; the rest of the mat stays white.
ink() { convert "$1" -crop "$2" +repage -colorspace Gray -threshold 50% -format "%[fx:round((1-mean)*w*h)]" info:; }
[ "$(ink "$work/out.png" 160x96+80+110)" -gt 1000 ] || fail "the picture has no letters where the text stands"
[ "$(ink "$work/out.png" 600x600+400+400)" -eq 0 ] || fail "the picture has ink away from the text"

"$probe" convert "$work/text.svg" "$work/out.vdn6" >/dev/null || fail "no project was written"
"$probe" project-show "$work/out.vdn6" | grep -q ' kind 5 "H" paths 1 ' || fail "the project lost the text's letters"
echo "probe convert passed"
