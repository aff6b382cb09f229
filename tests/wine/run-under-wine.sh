#!/usr/bin/env bash
# Runs a Windows test program under Wine in a prefix of its own, made for this run and
# removed after it, so that runs never share state and nothing reaches the real home.
#
#   run-under-wine.sh [--arch i686|x86_64] [--prepare SCRIPT] [--dlls DIR]...
#                     [--beside FILE[:SUBDIR]]... PROGRAM.exe [ARGUMENTS...]
#
# The program runs as C:\tests\PROGRAM.exe, copied into the prefix together with the
# libraries of each DIR (--dlls: Qt's, the MinGW runtime) and each FILE (--beside, into
# SUBDIR below the program's directory when given: Qt's plug-ins), and with the prefix's
# drive Z:, Wine's view of the whole Unix file system, taken away: whatever the program
# writes beside itself, and whatever a broken test removes, stays inside the prefix.
# Without ARGUMENTS the program gets C:\scratch, an empty directory of the prefix, which
# is also its working directory; SCRIPT, when given, is run with that directory's Unix
# path first. The exit code is the program's.
#
# The prefix is always a 64-bit one (wine-prefix.sh). A 32-bit program needs the
# kernel to run 32-bit code as well, which some machines refuse ("IA-32 emulation
# off"); there a 32-bit program is not run and the script exits with 77, which CTest
# counts as skipped. UNINSTALL_ASSUME_NO_IA32=1 takes that path on any machine.
set -euo pipefail

arch=x86_64
prepare=
dll_dirs=()
beside=()
while [ $# -gt 0 ]; do
    case "$1" in
        --arch) arch=$2; shift 2 ;;
        --prepare) prepare=$2; shift 2 ;;
        --dlls) dll_dirs+=("$2"); shift 2 ;;
        --beside) beside+=("$2"); shift 2 ;;
        *) break ;;
    esac
done
program=$1
shift
. "$(dirname "$0")/wine-prefix.sh"

skip() {
    echo "SKIPPED: $*"
    exit 77
}

# Whether this machine runs 32-bit x86 programs: Wine's own 32-bit loader is the
# probe, a plain 32-bit ELF program that fails with ENOEXEC where the kernel has no
# IA-32 emulation.
if [ "$arch" = i686 ]; then
    if [ "${UNINSTALL_ASSUME_NO_IA32:-}" = 1 ]; then
        skip "32-bit Windows programs need a kernel that runs 32-bit code; UNINSTALL_ASSUME_NO_IA32=1 says this one does not"
    fi
    [ -x "$wine32" ] || skip "32-bit Windows programs need Wine's 32-bit loader $wine32 (package wine32:i386)"
    if ! probe=$("$wine32" --version 2>&1); then
        skip "this machine's kernel does not run 32-bit programs (IA-32 emulation off: $wine32 --version says \"$probe\"), so Wine cannot run 32-bit Windows programs"
    fi
fi
unset DISPLAY WAYLAND_DISPLAY
make_wine_prefix

tests="$WINEPREFIX/drive_c/tests"
mkdir -p "$tests"
cp "$program" "$tests/"
for dir in "${dll_dirs[@]}"; do
    cp "$dir"/*.dll "$tests/"
done
for entry in "${beside[@]}"; do
    file=${entry%%:*}
    subdir=
    [ "$file" != "$entry" ] && subdir=${entry#*:}
    mkdir -p "$tests/$subdir"
    cp "$file" "$tests/$subdir/"
done
rm -f "$WINEPREFIX/dosdevices/z:"

# Wine hands no QT_ variable to the program, but passes those prefixed with WINE
# without the prefix. Qt's messages go to stderr, not to the debugger channel, and
# Qt programs draw on the offscreen platform.
export WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_QPA_PLATFORM=offscreen

scratch="$WINEPREFIX/drive_c/scratch"
mkdir -p "$scratch"
if [ -n "$prepare" ]; then
    bash "$prepare" "$scratch"
fi
if [ $# -eq 0 ]; then
    set -- 'C:\scratch'
fi

loader=$wine64
[ "$arch" = i686 ] && loader=$wine32
status=0
cd "$scratch"
timeout --kill-after=10 240 "$loader" "$tests/$(basename "$program")" "$@" || status=$?
exit "$status"
