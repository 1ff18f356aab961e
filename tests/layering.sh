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
# A header that speaks an outside library's own types serves the sources
# beside it only: no other header includes it, so the library's headers
# never reach a header that other code includes.
while IFS= read -r header; do
    name="${header#$root/src/}"
    while IFS=: read -r file line _; do
        echo "layering: ${file#$root/}:$line includes $name, which includes an outside library's header"
        status=1
    done < <(grep -rnF "#include \"$name\"" "$root/src" "$root/tests" --include='*.h' || true)
done < <(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(cairo|clipper|polyclipping/|libxml/|expat|sqlite3|ft2build|freetype/|png\.h|jpeglib|curl/|opencv2/|zint|podofo/|cryptopp/|tiffio|lcms2|zlib|minizip/)' "$root/src" --include='*.h' || true)
[ $status -eq 0 ] && echo "layering: ok"
exit $status
