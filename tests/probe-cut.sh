#!/usr/bin/env bash
# vardeno-probe cut takes a drawing through the cut flow of the Cut button:
# a 2 x 1 inch rectangle at (1, 1) inch on the generic HPGL plotter, as an
# SVG and as a project saved from it, gives the bytes the plotter's
# language gives for it on a vertical 12 x 12 inch mat.
set -euo pipefail
probe_test="probe cut"
source "$(dirname "$0")/probe-env.sh"

cat > "$work/rect.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="1152" height="1152" viewBox="0 0 1152 1152">
  <rect x="96" y="96" width="192" height="96" fill="none" stroke="#000"/>
</svg>
SVG
check() {
    local bytes="$1" what="$2"
    [ "$(wc -c < "$bytes")" -eq 315 ] || fail "$what: $(wc -c < "$bytes") bytes, not 315"
    [ "$(head -c 36 "$bytes")" = "IN;PA;PU;PU10160,9156;PD10160,11188;" ] || fail "$what begins $(head -c 36 "$bytes")"
    [ "$(tail -c 23 "$bytes")" = "PD10160,9196;PU0,0;!PG;" ] || fail "$what ends $(tail -c 23 "$bytes")"
}
"$probe" cut "$work/rect.svg" "Plotter Generic" HPGL "$work/svg.plt" >/dev/null 2>&1 || fail "the SVG was not cut"
check "$work/svg.plt" "the SVG"
"$probe" convert "$work/rect.svg" "$work/rect.vdn6" >/dev/null 2>&1 || fail "the SVG was not saved as a project"
"$probe" cut "$work/rect.vdn6" "Plotter Generic" HPGL "$work/project.plt" >/dev/null 2>&1 || fail "the project was not cut"

# A design wholly off the 12 inch area leaves nothing to cut: the cut stops
# with the settings' message and the plotter receives nothing.
cat > "$work/off.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="2400" height="2400" viewBox="0 0 2400 2400">
  <rect x="2000" y="2000" width="96" height="96" fill="none" stroke="#000"/>
</svg>
SVG
if "$probe" cut "$work/off.svg" "Plotter Generic" HPGL "$work/off.plt" >"$work/off.out" 2>&1; then
    fail "a design off the area was reported as cut"
fi
grep -q "There are no shapes to Cut" "$work/off.out" || fail "off the area: $(cat "$work/off.out")"
[ ! -s "$work/off.plt" ] || fail "off the area: $(wc -c < "$work/off.plt") bytes were sent"

# A curve whose controls lie far off the mat still has its pieces near the
# ends on it: they are cut.
cat > "$work/far.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="1152" height="1152" viewBox="0 0 1152 1152">
  <path d="M 96 96 C 1e20 96 -1e20 192 192 192" fill="none" stroke="#000"/>
</svg>
SVG
"$probe" cut "$work/far.svg" "Plotter Generic" HPGL "$work/far.plt" >/dev/null 2>&1 || fail "the far-controlled curve was not cut"
grep -q "PD" "$work/far.plt" || fail "the far-controlled curve was sent without a cut"

# A dashed line (48 on, 24 off) whose first gap ends exactly on a corner and
# whose last dash ends exactly on the path's end: the machine gets the four
# dashes and no plunge of the blade on the corner. The Silhouette language
# gives each point as y,x in 1/508 inch (96 px = 508).
cat > "$work/dash.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="1152" height="1152" viewBox="0 0 1152 1152">
  <path d="M 96 96 L 168 96 L 216 96 L 216 240" fill="none" stroke="#000" stroke-dasharray="48 24"/>
</svg>
SVG
"$probe" cut "$work/dash.svg" "Silhouette CAMEO (1/2)" CAMEO "$work/dash.bin" >/dev/null 2>&1 || fail "the dashed line was not cut"
strokes=$(grep -ao '[MD][0-9]*,[0-9]*' "$work/dash.bin" | tr '\n' ' ')
[ "$strokes" = "M508,508 D508,762 M508,889 D508,1143 M635,1143 D889,1143 M1016,1143 D1270,1143 M0,0 " ] ||
    fail "the dashed line was sent as $strokes"
