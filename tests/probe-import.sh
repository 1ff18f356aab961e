#!/usr/bin/env bash
# vardeno-probe import and convert open every format that File > Import opens
# as a design, through the window's own import step: each small file of
# tests/probe-fixtures comes in with at least one outline and converts to an
# SVG drawing that holds it. A file past the import budget is refused in the
# window's words.
set -euo pipefail
probe_test="probe import"
source "$(dirname "$0")/probe-env.sh"
fixtures="$(dirname "$0")/probe-fixtures"

for extension in pdf ps eps ai plt fcm gsd wpc mtc dst exp hus jef pes pec sew vip xxx; do
    file="$fixtures/drawing.$extension"
    [ -f "$file" ] || fail "no fixture for .$extension"
    "$probe" import "$file" >"$work/objects.txt" || fail "$extension: the import gave no design"
    grep -Eq ' paths [1-9]' "$work/objects.txt" || fail "$extension: the design holds no outline"
    "$probe" convert "$file" "$work/out.svg" >/dev/null || fail "$extension: no SVG was written"
    xmllint --noout "$work/out.svg" || fail "$extension: the SVG is not well formed"
    grep -q '<path' "$work/out.svg" || fail "$extension: the SVG holds no path"
done

# 120,000 colour changes of an EXP file would make as many shapes.
python3 -c 'import sys; sys.stdout.buffer.write(bytes([0x80, 1, 1, 0]) * 120000)' >"$work/changes.exp"
if "$probe" convert "$work/changes.exp" "$work/changes.svg" 2>"$work/err.txt"; then
    fail "a file past the import budget was converted"
fi
grep -q "The file is too large to import" "$work/err.txt" || fail "the refusal does not say why"
if "$probe" import "$work/objects.txt" 2>/dev/null; then
    fail "a file of no importable kind was imported"
fi
echo "probe import passed"
