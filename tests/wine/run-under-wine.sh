#!/usr/bin/env bash
# Runs a Windows test program under Wine in a prefix of its own, made for this run and
# removed after it, so that runs never share state and nothing reaches the real home.
#
#   run-under-wine.sh [--arch i686|x86_64] [--prepare SCRIPT] [--path DIR]...
#                     [--plugins DIR] PROGRAM.exe [ARGUMENTS...]
#
# Without ARGUMENTS the program gets C:\scratch, an empty directory of the prefix;
# SCRIPT, when given, is run with that directory's Unix path first. --path adds a
# directory of libraries to Wine's search path (Qt, the MinGW runtime); --plugins
# names Qt's plug-in directory. The exit code is the program's.
#
# The prefix is always a 64-bit one, made by the 64-bit loader, which runs on every
# x86-64 machine. A 32-bit program needs the kernel to run 32-bit code as well, which
# some machines refuse ("IA-32 emulation off"); there a 32-bit program is not run and
# the script exits with 77, which CTest counts as skipped. UNINSTALL_ASSUME_NO_IA32=1
# takes that path on any machine.
set -euo pipefail

arch=x86_64
prepare=
wine_path=()
plugins=
while [ $# -gt 0 ]; do
    case "$1" in
        --arch) arch=$2; shift 2 ;;
        --prepare) prepare=$2; shift 2 ;;
        --path) wine_path+=("$2"); shift 2 ;;
        --plugins) plugins=$2; shift 2 ;;
        *) break ;;
    esac
done
program=$1
shift
wine64=${WINE64:-/usr/lib/wine/wine64}
wine32=${WINE32:-/usr/lib/wine/wine}
wineserver=${WINESERVER:-wineserver}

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
[ -x "$wine64" ] || {
    echo "Wine's 64-bit loader $wine64 is missing (package wine64)" >&2
    exit 1
}

root=$(mktemp -d "${TMPDIR:-/tmp}/wine-test-XXXXXX")
export WINEPREFIX="$root/prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installers, and no menu entries or file associations on the host.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME="$root/home" XDG_DATA_HOME="$root/home/.local/share" XDG_CONFIG_HOME="$root/home/.config" \
    XDG_CACHE_HOME="$root/home/.cache"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"

cleanup() {
    WINEPREFIX="$root/prefix" "$wineserver" -k >/dev/null 2>&1 || true
    WINEPREFIX="$root/prefix" "$wineserver" -w >/dev/null 2>&1 || true
    # The tests leave read-only folders behind, which would stop an unprivileged rm.
    chmod -R u+rwX "$root" 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT

started=$(date +%s)
if ! timeout --kill-after=10 150 "$wine64" wineboot --init >"$root/wineboot.log" 2>&1; then
    echo "wineboot failed:" >&2
    cat "$root/wineboot.log" >&2
    exit 1
fi
echo "prefix ready in $(($(date +%s) - started)) s"

# Windows paths of the library directories; Wine maps the Unix root to Z:.
to_windows() {
    printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"
}
if [ ${#wine_path[@]} -gt 0 ]; then
    joined=
    for dir in "${wine_path[@]}"; do
        joined+="${joined:+;}$(to_windows "$dir")"
    done
    export WINEPATH="$joined"
fi
# Wine hands variables prefixed with WINE to the program without the prefix, and no
# QT_ variable at all: Qt Test writes to stderr instead of the debugger, and finds
# its plug-ins where Qt was built.
export WINEQT_FORCE_STDERR_LOGGING=1
if [ -n "$plugins" ]; then
    WINEQT_PLUGIN_PATH=$(to_windows "$plugins")
    export WINEQT_PLUGIN_PATH
fi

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
timeout --kill-after=10 240 "$loader" "$program" "$@" || status=$?
exit "$status"
