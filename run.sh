#!/usr/bin/env bash
# ./run.sh [FILE]: installs what is missing, builds Vardeno and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./packaging/install-packages.sh
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Paths inside the checkout count relative, so every clone shares the cache.
export CCACHE_BASEDIR="$PWD"
cmake --preset release >/dev/null
cmake --build --preset release --target vardeno
exec build/bin/vardeno "$@"
