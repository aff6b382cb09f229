#!/usr/bin/env bash
# Checks run-contained.sh itself: what a contained command may and may not change,
# that it is never run unprotected, and that only the launcher reports a skip.
# Usage: selftest.sh WORK_DIR   (a directory of the build tree; it is emptied)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
launcher="$here/run-contained.sh"
work=${1:?usage: selftest.sh WORK_DIR}
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
# The contained commands start in the current directory, which the private /tmp
# would hide when the build lies below /tmp.
cd /
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs the launcher; sets rc and out (stdout and stderr together).
launch() {
    rc=0
    out=$("$@" 2>&1) || rc=$?
}

# A PATH with the tools the launcher uses, and a bwrap of our choosing or none.
fake_path() {
    local dir=$1 tool
    mkdir -p "$dir"
    for tool in bash sh mkdir mktemp rm chmod cp; do
        ln -sf "$(command -v "$tool")" "$dir/$tool"
    done
    echo "$dir"
}

# --- without a usable sandbox the command never runs ---------------------------
marker="$work/ran"

nobwrap=$(fake_path "$work/no-bwrap")
launch env PATH="$nobwrap" bash "$launcher" --area "$work/areas" -- sh -c ": > '$marker'"
[ "$rc" -eq 77 ] || fail "without bwrap: exit code $rc, expected 77"
[[ "$out" == *"SKIPPED: bwrap not found"* ]] || fail "without bwrap: no reason given: $out"
[ ! -e "$marker" ] || fail "without bwrap: the command ran"

refused=$(fake_path "$work/refused-bwrap")
printf '#!/bin/sh\necho "bwrap: No permissions to create new namespace" >&2\nexit 1\n' > "$refused/bwrap"
chmod +x "$refused/bwrap"
launch env PATH="$refused" bash "$launcher" --area "$work/areas" -- sh -c ": > '$marker'"
[ "$rc" -eq 77 ] || fail "bwrap refused: exit code $rc, expected 77"
[[ "$out" == *"No permissions to create new namespace"* ]] || fail "bwrap refused: reason not passed on: $out"
[ ! -e "$marker" ] || fail "bwrap refused: the command ran"

# A bwrap that runs its command but contains nothing must be noticed.
leaky=$(fake_path "$work/leaky-bwrap")
printf '#!/bin/bash\nwhile [ "$1" != "--" ]; do shift; done\nshift\nexec "$@"\n' > "$leaky/bwrap"
chmod +x "$leaky/bwrap"
launch env PATH="$leaky" bash "$launcher" --area "$work/areas" -- sh -c ": > '$marker'"
[ "$rc" -ne 0 ] && [ "$rc" -ne 77 ] || fail "leaky bwrap: exit code $rc, expected a failure"
[ ! -e "$marker" ] || fail "leaky bwrap: the command ran"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi

# --- the real sandbox -------------------------------------------------------------
launch bash "$launcher" --area "$work/areas" -- true
if [ "$rc" -eq 77 ]; then
    echo "$out"
    exit 77
fi
[ "$rc" -eq 0 ] || fail "true: exit code $rc: $out"

mkdir -p "$work/outside/dir" "$work/own" "$work/home"
echo canary > "$work/outside/canary"
echo canary > "$work/outside/dir/canary"
echo original > "$work/own/file"
echo kept > "$work/home/file"

# Everything outside is read-only; TMPDIR, the copied and the empty directories are
# writable, and what is written there stays inside.
script='
set -u
status=0
check() { if "$@" 2>/dev/null; then echo "allowed: $*"; status=1; fi; }
err=$(rm -f "$1/outside/canary" 2>&1) && { echo "removed the canary"; status=1; }
case "$err" in *"Read-only file system"*) ;; *) echo "unexpected error: $err"; status=1 ;; esac
check rm -rf "$1/outside/dir"
check mkdir "$1/outside/new"
check touch "$HOME_OF_USER/.contain-selftest"
check touch /var/tmp/.contain-selftest
[ "$TMPDIR" = /tmp ] || { echo "TMPDIR is $TMPDIR"; status=1; }
: > "$TMPDIR/scratch" || status=1
[ "$(cat "$1/own/file")" = original ] || { echo "the copied directory lost its content"; status=1; }
echo changed > "$1/own/file" || status=1
: > "$1/own/new" || status=1
[ ! -e "$1/home/file" ] || { echo "the empty directory is not empty"; status=1; }
: > "$1/home/new" || status=1
exit $status'
launch env HOME_OF_USER="$(getent passwd "$(id -u)" | cut -d: -f6)" bash "$launcher" --area "$work/areas" --read-only "$work" \
    --copy-dir "$work/own" --empty-dir "$work/home" -- bash -c "$script" sh "$work"
[ "$rc" -eq 0 ] || fail "inside the sandbox: $out"
[ "$(cat "$work/outside/canary")" = canary ] && [ "$(cat "$work/outside/dir/canary")" = canary ] \
    || fail "a canary outside the sandbox was changed"
[ "$(cat "$work/own/file")" = original ] && [ ! -e "$work/own/new" ] \
    || fail "the copied directory was changed outside"
[ "$(cat "$work/home/file")" = kept ] && [ ! -e "$work/home/new" ] \
    || fail "the empty directory was changed outside"
[ -z "$(ls -A "$work/areas")" ] || fail "the private area was left behind: $(ls -A "$work/areas")"

# The host's /tmp is not the sandbox's.
hosttmp=$(mktemp /tmp/contain-selftest-XXXXXX)
launch bash "$launcher" --area "$work/areas" -- sh -c "test ! -e '$hosttmp'"
rm -f "$hosttmp"
[ "$rc" -eq 0 ] || fail "the host's /tmp is visible inside"

# Exit codes pass through, except 77, which only the launcher may use.
launch bash "$launcher" --area "$work/areas" -- sh -c 'exit 5'
[ "$rc" -eq 5 ] || fail "exit 5 came back as $rc"
launch bash "$launcher" --area "$work/areas" -- sh -c 'exit 77'
[ "$rc" -eq 1 ] || fail "exit 77 came back as $rc, expected 1"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "containment works"
