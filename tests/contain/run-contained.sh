#!/usr/bin/env bash
# Runs a test that lets the real removal code loose under a read-only view of the
# whole machine, so that a broken removal guard makes the test fail with "Read-only
# file system" instead of deleting whatever the test's user may write. The test
# keeps exactly what it needs to write, all of it inside a private area that is
# thrown away afterwards:
#   - /tmp (and TMPDIR) is a fresh directory of the area, where the test makes its
#     sandbox;
#   - each --copy-dir DIR is copied into the area and bound over DIR, so that a test
#     can write beside its executable without the build tree becoming writable;
#   - each --empty-dir DIR is an empty directory of the area bound over DIR;
#   - each --read-only DIR stays visible, read-only, even when it lies below /tmp
#     (the source and build trees do when scripts/test.sh copies them there);
#   - /dev is a private one, /proc that of a process namespace of its own.
# The X server named by DISPLAY stays reachable: its socket directory and the
# XAUTHORITY file are bound read-only.
#
# Usage: run-contained.sh --area DIR [--read-only[=]DIR]... [--copy-dir[=]DIR]...
#                         [--empty-dir[=]DIR]... -- COMMAND [ARGS...]
# An empty DIR after "=" is ignored, so that a build system can leave it out.
#
# Exit codes: the command's; 77 (and the reason on stderr) when the containment is
# not available here, in which case the command is not run at all. A command that
# itself ends with 77 is reported as 1, so that it cannot pass for a skipped test.
set -euo pipefail

readonly skip_code=77

usage() {
    echo "usage: $0 --area DIR [--read-only DIR]... [--copy-dir DIR]... [--empty-dir DIR]..." \
         "-- COMMAND [ARGS...]" >&2
    exit 2
}

area_parent=
read_only_dirs=()
copy_dirs=()
empty_dirs=()
while [ $# -gt 0 ]; do
    case "$1" in
        --area) [ $# -ge 2 ] || usage; area_parent=$2; shift 2 ;;
        --area=*) area_parent=${1#*=}; shift ;;
        --read-only) [ $# -ge 2 ] || usage; read_only_dirs+=("$2"); shift 2 ;;
        --read-only=*) [ -z "${1#*=}" ] || read_only_dirs+=("${1#*=}"); shift ;;
        --copy-dir) [ $# -ge 2 ] || usage; copy_dirs+=("$2"); shift 2 ;;
        --copy-dir=*) [ -z "${1#*=}" ] || copy_dirs+=("${1#*=}"); shift ;;
        --empty-dir) [ $# -ge 2 ] || usage; empty_dirs+=("$2"); shift 2 ;;
        --empty-dir=*) [ -z "${1#*=}" ] || empty_dirs+=("${1#*=}"); shift ;;
        --) shift; break ;;
        *) usage ;;
    esac
done
[ -n "$area_parent" ] && [ $# -gt 0 ] || usage

skip() {
    echo "SKIPPED: $*" >&2
    echo "SKIPPED: this test runs the real removal code and is run only where everything" \
         "outside its sandbox is read-only (bubblewrap, scripts/install-deps.sh installs it)" >&2
    exit "$skip_code"
}

bwrap=$(command -v bwrap || true)
[ -n "$bwrap" ] || skip "bwrap not found"

mkdir -p "$area_parent"
area=$(mktemp -d "$area_parent/area.XXXXXX")
cleanup() {
    # rm does not follow links, so whatever the test left in its area goes, and
    # nothing outside it.
    chmod -R u+rwx "$area" 2>/dev/null || true
    rm -rf "$area"
}
trap cleanup EXIT
mkdir "$area/tmp"

common=(--ro-bind / / --dev /dev --proc /proc --unshare-pid --die-with-parent)

# Before the test runs: the sandbox must start, and a directory that is writable
# outside it must not be writable inside.
probe_out=$("$bwrap" "${common[@]}" -- sh -c \
    'if (: > "$1/probe") 2>/dev/null; then exit 3; fi' sh "$area" 2>&1) && probe=0 || probe=$?
if [ "$probe" -eq 3 ]; then
    echo "run-contained.sh: the sandbox does not make the machine read-only; the test is not run" >&2
    exit 1
elif [ "$probe" -ne 0 ]; then
    skip "bwrap cannot start a sandbox here: ${probe_out:-exit code $probe}"
fi

binds=(--bind "$area/tmp" /tmp)
for dir in "${read_only_dirs[@]}"; do
    binds+=(--ro-bind "$dir" "$dir")
done
index=0
for dir in "${copy_dirs[@]}"; do
    index=$((index + 1))
    [ -d "$dir" ] || { echo "run-contained.sh: no directory $dir" >&2; exit 2; }
    mkdir "$area/copy$index"
    cp -a "$dir/." "$area/copy$index/"
    binds+=(--bind "$area/copy$index" "$dir")
done
for dir in "${empty_dirs[@]}"; do
    index=$((index + 1))
    # The mount point has to exist already: inside, nothing can create it.
    mkdir -p "$dir" "$area/empty$index"
    binds+=(--bind "$area/empty$index" "$dir")
done

# The X server lives outside; its socket and the key to it are only read. The
# private /tmp hides both unless they are bound in again.
if [ -d /tmp/.X11-unix ]; then
    binds+=(--ro-bind /tmp/.X11-unix /tmp/.X11-unix)
fi
if [ -n "${XAUTHORITY:-}" ] && [ -f "$XAUTHORITY" ]; then
    binds+=(--ro-bind "$XAUTHORITY" "$XAUTHORITY")
fi

status=0
"$bwrap" "${common[@]}" "${binds[@]}" --setenv TMPDIR /tmp --chdir "$PWD" -- "$@" || status=$?
if [ "$status" -eq "$skip_code" ]; then
    echo "run-contained.sh: the test ended with $skip_code, reported as 1 (only the launcher skips)" >&2
    status=1
fi
exit "$status"
