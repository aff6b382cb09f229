#!/usr/bin/env bash
# The Windows figures of scripts/bench.sh, under Wine in a fresh 64-bit prefix of
# their own below TMPDIR, with the host's drive taken away:
#   wine-startup     the deployed program, started from C:\Program Files\ of an
#                    installed sample product, until its confirmation is mapped on
#                    the X server (declined at once), against bench-minimal.exe, a
#                    QMessageBox built with the same Qt, run from a copy of the same
#                    deploy folder; alternating, the first round only warms up;
#   windows-removal  bench-windows-removal.exe: the program's own Windows walk
#                    against "cmd /c rd /s /q" on an identical tree in the prefix.
# Prints one result line for each on standard output; the single runs go to
# standard error. Runs on the X server named by DISPLAY.
#
#   wine-figures.sh WINDOWS-BUILD-DIR BENCH-XRUN STARTUP-RUNS REMOVAL-RUNS REMOVAL-ARGUMENTS...
set -euo pipefail

windows_build=$1
xrun=$2
startup_runs=$3
removal_runs=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../tests/wine/wine-prefix.sh"
make_wine_prefix >&2
drive_c=$WINEPREFIX/drive_c

# Debian's Wine puts no fonts into a new prefix; without them Qt falls back to a serif.
cp /usr/share/wine/fonts/tahoma*.ttf "$drive_c/windows/Fonts/" 2>/dev/null || true

# The product as its installer lays it out: the uninstaller's deploy folder inside
# the product's folder, the setup description beside it, the Uninstall key where a
# 64-bit Windows keeps it for the program.
guid='{3A7C5E1B-9D24-4F86-A0B3-6C8E2D4F1A57}'
product="$drive_c/Program Files/Bench Product"
mkdir -p "$product"
cp -R "$windows_build/deploy"/. "$product/"
cat >"$product/AppConfig.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Setup>
    <GUID>$guid</GUID>
    <ProgramName>BenchClient.exe</ProgramName>
    <SoftwareNameEN>Bench Product</SoftwareNameEN>
    <SoftwareNameCH>Bench Product CH</SoftwareNameCH>
</Setup>
XML
key="HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$guid"
"$wine64" reg add "$key" /v DisplayName /d "Bench Product" /f >/dev/null 2>&1
"$wine64" reg add "$key" /v InstallLocation /d 'C:\Program Files\Bench Product' /f >/dev/null 2>&1

# The baseline loads the same Qt libraries and plug-ins from a folder of its own.
minimal="$drive_c/bench/minimal"
mkdir -p "$minimal" "$drive_c/bench/work"
cp -R "$windows_build/deploy"/. "$minimal/"
rm -f "$minimal/Uninstall.exe"
cp "$windows_build/bin/bench-minimal.exe" "$windows_build/bin/bench-windows-removal.exe" "$drive_c/bench/"
mv "$drive_c/bench/bench-minimal.exe" "$minimal/"

# Nothing outside the prefix is the programs' business.
rm -f "$WINEPREFIX/dosdevices/z:"
# One Wine server for all runs, as on Windows the system is up before a program starts.
"$wineserver" -w
"$wineserver" -p

# The title of each mapped window goes into a file first: the figure is the
# confirmation's, and a warning in its place (a product not found) must fail.
titles=$wine_root/titles
run() { # driver program-directory program
    (cd "$2" && "$xrun" --timeout 120 \
        --then "xdotool getwindowname \"\$BENCH_WINDOW\" >'$titles'; bash '$here/drive.sh' $1" -- "$wine64" "$3")
}
run_ours() {
    local line
    line=$(run decline "$product" 'C:\Program Files\Bench Product\Uninstall.exe')
    [ "$(cat "$titles")" = Confirm ] || line="$line title=$(tr ' ' _ <"$titles")"
    echo "$line"
}
for round in $(seq 0 "$startup_runs"); do
    if [ $((round % 2)) -eq 0 ]; then
        minimal_line=$(run accept "$minimal" 'C:\bench\minimal\bench-minimal.exe')
        ours_line=$(run_ours)
    else
        ours_line=$(run_ours)
        minimal_line=$(run accept "$minimal" 'C:\bench\minimal\bench-minimal.exe')
    fi
    # Declined, the program ends with -1, which Wine reports as 255.
    case "$ours_line" in *" exit=255 driver=0") ;; *) echo "Windows program run $round failed: $ours_line" >&2; exit 1 ;; esac
    case "$minimal_line" in *" exit=0 driver=0") ;; *) echo "minimal Windows run $round failed: $minimal_line" >&2; exit 1 ;; esac
    [ -e "$product/Uninstall.exe" ] || { echo "the declined run $round removed the product" >&2; exit 1; }
    echo "  Wine round $round: uninstaller $ours_line; minimal $minimal_line" >&2
    if [ "$round" -gt 0 ]; then
        echo "wine-ours $ours_line"
        echo "wine-minimal $minimal_line"
    fi
done

(cd "$drive_c/bench" && "$wine64" 'C:\bench\bench-windows-removal.exe' compare --runs "$removal_runs" \
    --work 'C:\bench\work' "$@")
