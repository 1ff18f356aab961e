# Sourced by the probe's test scripts with the build folder as "$1" and the
# test's name in probe_test: the probe runs offscreen in a fresh home (the
# folder "$work", removed at exit); fail stops the test with a message.
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work" \
    TMPDIR="$work" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
probe="$build/bin/vardeno-probe"
fail() { echo "$probe_test: $*" >&2; exit 1; }
