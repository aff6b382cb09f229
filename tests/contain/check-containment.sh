#!/usr/bin/env bash
# Proves that the tests which let the real removal run cannot harm the machine even
# when the removal guard is broken. It builds the program and those tests (label
# "contained") with every guard function allowing every path
# (UNINSTALL_BREAK_GUARD_FOR_CONTAINMENT_CHECK), puts canary files outside the tests'
# sandboxes, runs the contained tests and passes only when
#   - the tests FAIL: the broken guard does not go unnoticed;
#   - no test was skipped: a skipped test proves nothing about containment;
#   - every canary is still there, unchanged.
# The hostile install locations then hand the real removal "/", the home and the
# system's folders: only the read-only view of the machine stops it.
#
# Usage: tests/contain/check-containment.sh [--no-deps]
# It builds in build-containment/. As root it builds and runs as the unprivileged
# user uninstall-tester in a copy of the tree, then runs the same tests again as
# root, with canaries in /tmp, in both users' homes and in the build tree.
set -euo pipefail

src=$(cd "$(dirname "$0")/../.." && pwd)
user=uninstall-tester

install_deps=1
phase=all
for arg in "$@"; do
    case "$arg" in
        --no-deps) install_deps=0 ;;
        --as-test-user) phase=test-user ;;
        *) echo "usage: $0 [--no-deps]" >&2; exit 2 ;;
    esac
done

# Every file below each canary directory with its checksum, and the directory itself.
canary_dirs=()
make_canary() {
    local dir
    dir=$(mktemp -d "$1/containment-canary-XXXXXX")
    mkdir -p "$dir/folder/nested"
    echo "canary in $1" > "$dir/file"
    echo "nested canary" > "$dir/folder/nested/file"
    ln -s "$dir/file" "$dir/link"
    chmod a+rX "$dir"
    canary_dirs+=("$dir")
}
canary_state() {
    local dir
    for dir in "${canary_dirs[@]}"; do
        echo "== $dir"
        (cd "$dir" && find . -printf '%y %p %l\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort)
    done
}

configure_and_build() {
    local build=$1
    # The definition is given to every source; only the guard looks at it.
    cmake -S "$src" -B "$build" -G Ninja -DUNINSTALL_WARNINGS_AS_ERRORS=ON \
        -DCMAKE_CXX_FLAGS=-DUNINSTALL_BREAK_GUARD_FOR_CONTAINMENT_CHECK >/dev/null
    local targets
    mapfile -t targets < <(ctest --test-dir "$build" -N -L contained | sed -n 's/^ *Test *#[0-9]*: \(tst_[A-Za-z0-9_]*\)$/\1/p')
    [ ${#targets[@]} -gt 0 ] || { echo "no contained tests registered" >&2; exit 1; }
    echo "Building with the broken guard: ${targets[*]}"
    local start=$SECONDS
    cmake --build "$build" -j2 --target "${targets[@]}"
    echo "== build: $((SECONDS - start)) s"
}

# Runs the contained tests as the calling user with canaries in the given places.
run_suite() {
    local build=$1
    shift
    local place
    canary_dirs=()
    for place in "$@"; do
        make_canary "$place"
    done
    local before after log status=0 start=$SECONDS
    before=$(canary_state)
    log=$(mktemp)
    ctest --test-dir "$build" -L contained --output-on-failure --timeout 600 -j2 >"$log" 2>&1 || status=$?
    after=$(canary_state)
    echo "== contained tests as $(id -un): $((SECONDS - start)) s, exit code $status"
    sed -n '/tests passed/,$p' "$log"

    local verdict=0
    if [ "$before" != "$after" ]; then
        echo "FAIL: a canary outside the sandboxes was changed:"
        diff <(echo "$before") <(echo "$after") || true
        verdict=1
    fi
    if [ "$status" -eq 0 ]; then
        echo "FAIL: the contained tests passed with a broken guard"
        verdict=1
    fi
    if grep -q -e '\*\*\*Skipped' -e 'Not Run' "$log"; then
        echo "FAIL: tests were skipped, so containment proves nothing here:"
        grep -e '\*\*\*Skipped' -e 'Not Run' -e '^SKIPPED' "$log"
        verdict=1
    fi
    local name failed
    failed=$(sed -n '/The following tests FAILED/,$p' "$log")
    for name in tst_removalguard tst_hostilelocation; do
        if ! grep -q " - $name " <<<"$failed"; then
            echo "FAIL: $name did not notice the broken guard"
            verdict=1
        fi
    done
    # The launcher's own check does not depend on the guard.
    if grep -q " - contain_selftest " <<<"$failed"; then
        echo "FAIL: contain_selftest failed"
        verdict=1
    fi
    echo "Rows that noticed the broken guard: $(grep -c '^FAIL!' "$log" || true); the hostile locations among them:"
    grep '^FAIL!  : TestHostileLocation' "$log" | cut -c1-160 | head -n 12 || true
    if [ "$verdict" -ne 0 ]; then
        echo "--- ctest output"
        cat "$log"
    fi
    rm -f "$log"
    rm -rf "${canary_dirs[@]}"
    return "$verdict"
}

home_of() {
    getent passwd "$1" | cut -d: -f6
}

if [ "$install_deps" -eq 1 ] && [ "$phase" = all ]; then
    bash "$src/scripts/install-deps.sh"
fi

if [ "$phase" = test-user ] || [ "$(id -u)" -ne 0 ]; then
    build="$src/build-containment"
    configure_and_build "$build"
    run_suite "$build" /tmp "$(home_of "$(id -un)")" "$build"
    echo "Containment holds as $(id -un)"
    exit 0
fi

# As root: build and run as the test user in a copy it owns, then run as root.
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
work=$(mktemp -d /tmp/uninstall-containment-XXXXXX)
trap 'rm -rf "$work"' EXIT
tar -C "$src" --exclude='./build*' -cf - . | tar -C "$work" -xf -
chown -R "$user:" "$work"
chmod 755 "$work"
echo "Running as $user in $work"
runuser -u "$user" -- env -i PATH="$PATH" HOME="$(home_of "$user")" LANG=C.UTF-8 \
    bash "$work/tests/contain/check-containment.sh" --no-deps --as-test-user

src=$work
run_suite "$work/build-containment" /tmp "$(home_of root)" "$(home_of "$user")" "$work/build-containment"
echo "Containment holds as root and as $user"
