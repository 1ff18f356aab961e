#!/usr/bin/env bash
# Fails when a library of src/ includes a library listed after it in
# cmake/Libraries.cmake, or when Qt is included outside src/ui/qt/.
set -uo pipefail
root="$1"
mapfile -t order < <(sed -n '/^set(VARDENO_LIBRARIES/,/^)/p' "$root/cmake/Libraries.cmake" | sed '1d;$d' | tr -d ' ')
declare -A rank
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done
status=0
for lib in "${order[@]}"; do
    dir="$root/src/$lib"
    [ -d "$dir" ] || continue
    while IFS=: read -r file line text; do
        inc=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
        [ -n "${rank[$inc]+x}" ] || continue
        if [ "${rank[$inc]}" -gt "${rank[$lib]}" ]; then
            echo "layering: ${file#$root/}:$line includes $inc, which lies above $lib"
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$dir" --include='*.h' --include='*.cpp' || true)
done
while IFS=: read -r file line text; do
    case "$file" in "$root/src/ui/qt/"*) continue ;; esac
    echo "layering: ${file#$root/}:$line includes Qt outside src/ui/qt/"
    status=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q[A-Za-z]*(/|>)' "$root/src" --include='*.h' --include='*.cpp' || true)
[ $status -eq 0 ] && echo "layering: ok"
exit $status
