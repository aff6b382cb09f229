#!/usr/bin/env bash
# Cross-builds the Windows program with MinGW-w64 and lays out a folder that runs as
# it stands on a bare Windows machine, plus a zip of it:
#
#   scripts/build-windows.sh [--no-tests] ARCH      ARCH: i686 (the shipped target) or x86_64
#
# Result: build-windows-ARCH/deploy/ and build-windows-ARCH/Uninstall-windows-ARCH.zip.
# Qt for MinGW is built first when its cache does not hold it yet (about 20 minutes,
# scripts/build-qt-mingw.sh). Without --no-tests the Windows builds of the test suites
# that hold on Windows are built too (tests/wine runs them under Wine).
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
tests=ON
if [ "${1:-}" = "--no-tests" ]; then
    tests=OFF
    shift
fi
arch=${1:-}
case "$arch" in
    i686 | x86_64) ;;
    *)
        echo "usage: $0 [--no-tests] i686|x86_64" >&2
        exit 2
        ;;
esac

started=$SECONDS
prefix=${UNINSTALL_QT_MINGW_PREFIX:-}
if [ -z "$prefix" ]; then
    prefix=$(bash "$src/scripts/build-qt-mingw.sh" --print-prefix "$arch" || true)
fi
if [ -z "$prefix" ]; then
    echo "=== Qt for $arch Windows is not built yet: building it first"
    bash "$src/scripts/build-qt-mingw.sh" "$arch"
    prefix=$(bash "$src/scripts/build-qt-mingw.sh" --print-prefix "$arch")
fi
echo "=== Qt for $arch Windows: $prefix"

build=${UNINSTALL_WINDOWS_BUILD_DIR:-$src/build-windows-$arch}
cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-$arch.cmake" \
    -DUNINSTALL_QT_MINGW_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DUNINSTALL_WARNINGS_AS_ERRORS=ON \
    -DBUILD_TESTING="$tests"
cmake --build "$build" -j"$(nproc)"
cmake --build "$build" --target deploy
echo "=== Windows program for $arch built in $((SECONDS - started)) s: $build/deploy, $build/Uninstall-windows-$arch.zip"
