#!/usr/bin/env bash
# Plot files written by other programs (pstoedit, gnuplot) and by hand in the
# HPGL/2 dialect come in as hp2xx draws them: for each file of
# tests/probe-fixtures/plot the silhouettes overlap by at least 0.9 and the
# sizes agree within 1 %.
set -euo pipefail
probe_test="plot reference"
source "$(dirname "$0")/probe-env.sh"
here="$(dirname "$0")"
count=0
for file in "$here"/probe-fixtures/plot/*.plt; do
    name=$(basename "$file")
    # gnuplot scales its plots with SC alone onto its sheet of 10000 x 7500 plotter units.
    sheet=""
    case "$name" in gnuplot-*) sheet="10000 7500" ;; esac
    line=$(bash "$here/plot-silhouette.sh" "$probe" "$file" "$work/$name" "$sheet") || fail "$name: no comparison"
    read -r _ overlap _ rw _ rh _ _ ow _ oh _ <<<"$line"
    awk -v o="$overlap" -v rw="$rw" -v rh="$rh" -v ow="$ow" -v oh="$oh" 'BEGIN {
        exit !(o >= 0.9 && (ow - rw) ^ 2 <= (0.01 * rw) ^ 2 && (oh - rh) ^ 2 <= (0.01 * rh) ^ 2) }' ||
        fail "$name: $line"
    count=$((count + 1))
done
[ "$count" -ge 5 ] || fail "only $count plot files were compared"
echo "plot reference passed ($count files)"
