#!/usr/bin/env bash
# ./test.sh [--sanitize] [CTEST ARGS...]: installs what is missing, builds
# everything and runs every test through CTest. With --sanitize the build and
# the tests run under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
preset=release
if [ "${1:-}" = "--sanitize" ]; then
    preset=sanitize
    shift
fi
./packaging/install-packages.sh
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Paths inside the checkout count relative, so every clone shares the cache.
export CCACHE_BASEDIR="$PWD"
jobs="${VARDENO_JOBS:-$(nproc)}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}"
ctest --preset "$preset" -j "$jobs" "$@"
