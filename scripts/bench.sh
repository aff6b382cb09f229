#!/usr/bin/env bash
# Measures the uninstaller against the best the machine and Qt allow, each figure
# as a ratio to a baseline measured in the same run:
#   removal         the real procedure's removal of a generated tree against rm -rf
#                   on an identical tree;
#   start-up        process start to the confirmation being mapped on a real X
#                   server, against a minimal Qt Widgets program showing a QMessageBox;
#   memory          peak resident size of a whole run (confirm, remove, completion
#                   page, close) against the minimal program's (question, close);
#   responsiveness  the longest gap between ticks of a 10-ms timer on the user-interface
#                   thread while the real window removes a large tree, against the
#                   same window sitting idle; once more with every core kept busy by
#                   another process (one "yes >/dev/null" loop per core). Also the
#                   program's own part: bare 10-ms loops in another process, one on
#                   each processor, tick all the while, and the time the one on the
#                   window's processor was overdue too is taken out of each gap;
#   scaling         the removal's time per file at growing sizes, against rm -rf's;
#   Wine start-up   the Windows program (x86_64) under Wine, from process start to its
#                   confirmation mapped, against the same minimal program built with
#                   the same Qt for MinGW;
#   Windows removal the program's Windows walk under Wine against "cmd /c rd /s /q" on
#                   an identical tree in the same prefix.
# Every figure is the median of several runs. Everything runs in a throw-away
# sandbox (HOME and XDG point into it) with a private Xvfb server.
#
# Usage: scripts/bench.sh [--quick] [--wine|--no-wine]
#   --quick     tiny sizes and one or two runs: proves the benchmark works, judges
#               nothing; leaves out the Wine figures unless --wine is given.
#   --wine      the Wine figures also with --quick.
#   --no-wine   no Wine figures.
# Builds what it needs in build-bench/ (Release) and, for the Wine figures, the
# Windows program with its two benchmark programs in build-bench-windows-x86_64/
# (needs wine64, MinGW-w64 and Qt for MinGW in its cache: scripts/build-qt-mingw.sh).
# The table is printed and saved to build-bench/bench-results.md.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
build=$src/build-bench
quick=0
wine=
while [ $# -gt 0 ]; do
    case "$1" in
        --quick) quick=1 ;;
        --wine) wine=1 ;;
        --no-wine) wine=0 ;;
        *) echo "usage: $0 [--quick] [--wine|--no-wine]" >&2; exit 2 ;;
    esac
    shift
done

if [ "$quick" -eq 1 ]; then
    runs=1 responsiveness_runs=1 ui_runs=2
    removal_files=1000 removal_dirs=20 large_files=2 large_size=262144
    scale_sizes=200,1000,2000 responsiveness_files=2000
    wine_startup_runs=1 wine_removal_runs=1
    wine_removal_shape=(--files 200 --directories 20 --large-files 2 --large-size 65536)
else
    # More runs where a run is cheap: the medians have to see through a shared machine.
    runs=7 responsiveness_runs=7 ui_runs=9
    removal_files=20000 removal_dirs=400 large_files=50 large_size=1048576
    scale_sizes=1000,10000,100000 responsiveness_files=100000
    # A Wine process start costs about ten times a Linux one, and Wine's rd takes
    # tens of seconds for the tree: fewer rounds.
    wine_startup_runs=7 wine_removal_runs=5
    wine_removal_shape=(--files "$removal_files" --directories "$removal_dirs" --large-files "$large_files"
                        --large-size "$large_size")
fi

# Tools: only when one is missing does the project's own installer run.
need_deps=0
for tool in cmake ninja c++ pkg-config Xvfb xdotool rm; do
    command -v "$tool" >/dev/null 2>&1 || need_deps=1
done
pkg-config --exists Qt5Widgets xcb 2>/dev/null || need_deps=1
if [ "$need_deps" -eq 1 ]; then
    bash "$src/scripts/install-deps.sh"
fi

echo "Building in $build (Release) ..." >&2
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DUNINSTALL_BENCH=ON -DBUILD_TESTING=OFF \
    -DUNINSTALL_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build" --target uninstall-bench -j2 >/dev/null
bin=$build/bin

# The Wine figures need the Windows build; where something for it is missing they
# are left out, and the table says why.
wine_skip=
if [ "${wine:-$((1 - quick))}" -eq 0 ]; then
    wine_skip="left out (--no-wine, or --quick without --wine)"
else
    wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
    qt_mingw=$(bash "$src/scripts/build-qt-mingw.sh" --print-prefix x86_64 2>/dev/null || true)
    if [ ! -x "$wine64" ] || ! command -v wineserver >/dev/null 2>&1; then
        wine_skip="skipped: no wine64 and wineserver (scripts/install-deps.sh installs them)"
    elif ! command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1; then
        wine_skip="skipped: no x86_64-w64-mingw32-g++ (scripts/install-deps.sh installs it)"
    elif [ -z "$qt_mingw" ]; then
        wine_skip="skipped: no Qt for x86_64 Windows in the cache (scripts/build-qt-mingw.sh x86_64 builds it)"
    else
        windows_build=$src/build-bench-windows-x86_64
        echo "Building the Windows program in $windows_build (Release) ..." >&2
        cmake -S "$src" -B "$windows_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-x86_64.cmake" \
            -DUNINSTALL_QT_MINGW_PREFIX="$qt_mingw" -DCMAKE_BUILD_TYPE=Release -DUNINSTALL_BENCH=ON \
            -DBUILD_TESTING=OFF -DUNINSTALL_WARNINGS_AS_ERRORS=ON >/dev/null
        cmake --build "$windows_build" --target uninstall-bench -j2 >/dev/null
        WINESERVER=$(command -v wineserver)
        export WINE64=$wine64 WINESERVER
    fi
fi

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/uninstall-bench-XXXXXX")
xvfb_pid=
hogs=()
cleanup() {
    local status=$?
    [ ${#hogs[@]} -eq 0 ] || kill "${hogs[@]}" 2>/dev/null || true
    if [ "$status" -ne 0 ] && [ -s "$sandbox/log" ]; then
        echo "The benchmark failed; what it had logged:" >&2
        cat "$sandbox/log" >&2
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$sandbox"
}
trap cleanup EXIT

export BENCH_SANDBOX=$sandbox
export HOME=$sandbox/home
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$sandbox/runtime
export LANG=en_US.UTF-8 LC_CTYPE=C.UTF-8
unset LC_ALL
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$sandbox/trees"
chmod 700 "$XDG_RUNTIME_DIR"

# The in-process programs read their setup description beside themselves, so they
# run from a copy inside the sandbox, with the companions the program ships with.
tool=$sandbox/tool
mkdir -p "$tool"
cp "$bin/bench-removal" "$bin/bench-responsiveness" "$bin/bench-floor-ticker" "$tool/"
cp -P "$bin"/libVexiloControl.so* "$tool/"
cp -r "$bin/rcc" "$bin/translations" "$tool/"

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
log=$sandbox/log
results=$sandbox/results

echo "Starting a private X server ..." >&2
exec 3>"$sandbox/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$sandbox/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$sandbox/display" ] && break
    sleep 0.1
done
[ -s "$sandbox/display" ] || { echo "Xvfb did not start" >&2; cat "$sandbox/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$sandbox/display")"
export QT_QPA_PLATFORM=xcb

echo "Removal: $removal_files files in $removal_dirs directories and $large_files large files, $runs runs ..." >&2
"$tool/bench-removal" compare --files "$removal_files" --directories "$removal_dirs" \
    --large-files "$large_files" --large-size "$large_size" --runs "$runs" --work "$sandbox/trees" \
    >>"$results" 2>>"$log"

echo "Scaling over $scale_sizes files, $runs runs each ..." >&2
"$tool/bench-removal" scale --sizes "$scale_sizes" --runs "$runs" --work "$sandbox/trees" >>"$results" 2>>"$log"

echo "Responsiveness while removing $responsiveness_files files, $responsiveness_runs runs ..." >&2
"$tool/bench-responsiveness" --files "$responsiveness_files" --runs "$responsiveness_runs" --work "$sandbox/trees" \
    >>"$results" 2>>"$log"

# The same with every core kept busy by another process at the same priority, as
# when the user goes on working while the product is removed.
cores=$(nproc)
echo "Responsiveness again with $cores busy loops beside it ..." >&2
for _ in $(seq "$cores"); do
    yes >/dev/null &
    hogs+=($!)
done
load_loaded_start=$(cut -d' ' -f1 /proc/loadavg)
loaded_status=0
"$tool/bench-responsiveness" --files "$responsiveness_files" --runs "$responsiveness_runs" --work "$sandbox/trees" \
    2>>"$log" | sed 's/^responsiveness /responsiveness-loaded /' >>"$results" || loaded_status=$?
load_loaded_end=$(cut -d' ' -f1 /proc/loadavg)
kill "${hogs[@]}"
wait "${hogs[@]}" 2>/dev/null || true
hogs=()
[ "$loaded_status" -eq 0 ] || exit "$loaded_status"

# Start-up and memory: whole runs of both programs on the X server, each run in a
# fresh sample product of its own. The first round only warms the caches. The
# order alternates so that neither program always runs on the other's warm caches.
xrun() {
    "$bin/bench-xrun" --timeout 120 --then "bash '$src/bench/drive.sh' $1" -- "$2"
}
ui_round() {
    local round=$1 ours minimal
    (
        eval "$(bash "$src/scripts/install-sample-product.sh" "$sandbox/ui-$round" "$bin")"
        if [ $((round % 2)) -eq 0 ]; then
            minimal=$(xrun accept "$bin/bench-minimal")
            ours=$(xrun complete "$UNINSTALL_EXE")
        else
            ours=$(xrun complete "$UNINSTALL_EXE")
            minimal=$(xrun accept "$bin/bench-minimal")
        fi
        case "$ours" in *" exit=0 driver=0") ;; *) echo "uninstaller run $round failed: $ours" >&2; exit 1 ;; esac
        case "$minimal" in *" exit=0 driver=0") ;; *) echo "minimal run $round failed: $minimal" >&2; exit 1 ;; esac
        [ ! -e "$UNINSTALL_EXE" ] || { echo "uninstaller run $round left the product in place" >&2; exit 1; }
        echo "  round $round: uninstaller $ours; minimal $minimal" >>"$log"
        if [ "$round" -gt 0 ]; then
            echo "ui-ours $ours" >>"$results"
            echo "ui-minimal $minimal" >>"$results"
        fi
    )
}
echo "Start-up and memory: $ui_runs whole runs of each program after a warm-up ..." >&2
for round in $(seq 0 "$ui_runs"); do
    ui_round "$round"
done

if [ -z "$wine_skip" ]; then
    echo "Under Wine: start-up, $wine_startup_runs runs after a warm-up, and the Windows removal, $wine_removal_runs runs ..." >&2
    load_wine_start=$(cut -d' ' -f1 /proc/loadavg)
    TMPDIR=$sandbox bash "$src/bench/wine-figures.sh" "$windows_build" "$bin/bench-xrun" "$wine_startup_runs" \
        "$wine_removal_runs" "${wine_removal_shape[@]}" >>"$results" 2>>"$log"
    load_wine_end=$(cut -d' ' -f1 /proc/loadavg)
fi

load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# ---- the table ------------------------------------------------------------------
# field NAME LINE: the value of NAME=... in LINE.
field() {
    tr ' ' '\n' <<<"$2" | sed -n "s/^$1=//p"
}
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print 0; exit } if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
judge() { # value goal -> yes/no
    awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g) ? "yes" : "no" }'
}
fmt() { # printf format, value
    awk -v v="$2" -v f="$1" 'BEGIN { printf f, v }'
}
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'
}

removal=$(grep '^removal ' "$results")
removal_ours=$(field ours_ms "$removal")
removal_rm=$(field rm_ms "$removal")
removal_ratio=$(ratio "$removal_ours" "$removal_rm")
removal_cpu_ours=$(field ours_cpu_ms "$removal")
removal_cpu_rm=$(field rm_cpu_ms "$removal")
removal_cpu_ratio=$(ratio "$removal_cpu_ours" "$removal_cpu_rm")
removal_user_ours=$(field ours_user_ms "$removal")
removal_user_rm=$(field rm_user_ms "$removal")

# median_of KIND NAME: the median of NAME=... over the result lines of KIND.
median_of() {
    grep "^$1 " "$results" | while read -r line; do field "$2" "$line"; done | median
}
startup_ours=$(median_of ui-ours mapped_ms)
startup_minimal=$(median_of ui-minimal mapped_ms)
startup_ratio=$(ratio "$startup_ours" "$startup_minimal")
startup_cpu_ours=$(median_of ui-ours cpu_ms)
startup_cpu_minimal=$(median_of ui-minimal cpu_ms)
startup_cpu_ratio=$(ratio "$startup_cpu_ours" "$startup_cpu_minimal")
memory_ours=$(median_of ui-ours maxrss_kb)
memory_minimal=$(median_of ui-minimal maxrss_kb)
memory_ratio=$(ratio "$memory_ours" "$memory_minimal")

# The responsiveness figures of the quiet runs ("responsiveness") and of those
# beside the busy loops ("responsiveness-loaded"), by "KIND.FIELD".
declare -A gap
for kind in responsiveness responsiveness-loaded; do
    line=$(grep "^$kind " "$results")
    for key in files removal_ms busy_gap_ms idle_gap_ms own_gap_ms floor_gap_ms idle_own_gap_ms; do
        gap[$kind.$key]=$(field "$key" "$line")
    done
    gap[$kind.ratio]=$(ratio "${gap[$kind.busy_gap_ms]}" "${gap[$kind.idle_gap_ms]}")
    gap[$kind.own_ratio]=$(ratio "${gap[$kind.own_gap_ms]}" "${gap[$kind.idle_own_gap_ms]}")
done

# Microseconds per file at each size, of wall-clock and of processor time. A
# linear removal keeps the time per file; the growth is the time per file at the
# largest size over that at the smallest (n log n would give 1.67 from 1,000 to
# 100,000 files, n squared 100).
per_file() { # milliseconds files
    awk -v t="$1" -v n="$2" 'BEGIN { printf "%.2f", t * 1000 / n }'
}
declare -A scale_text scale_first scale_last
while read -r line; do
    files=$(field files "$line")
    for key in ours_ms rm_ms ours_cpu_ms rm_cpu_ms; do
        value=$(per_file "$(field "$key" "$line")" "$files")
        scale_text[$key]+="${scale_text[$key]:+ / }$value"
        scale_first[$key]=${scale_first[$key]:-$value}
        scale_last[$key]=$value
    done
done < <(grep '^scale ' "$results" | sort -t= -k2 -g)
declare -A scale_growth
for key in ours_ms rm_ms ours_cpu_ms rm_cpu_ms; do
    scale_growth[$key]=$(ratio "${scale_last[$key]}" "${scale_first[$key]}")
done
scale_counts=$(sed 's/,/ \/ /g' <<<"$scale_sizes")

if [ -z "$wine_skip" ]; then
    wine_startup_ours=$(median_of wine-ours mapped_ms)
    wine_startup_minimal=$(median_of wine-minimal mapped_ms)
    wine_startup_ratio=$(ratio "$wine_startup_ours" "$wine_startup_minimal")
    wine_cpu_ours=$(median_of wine-ours cpu_ms)
    wine_cpu_minimal=$(median_of wine-minimal cpu_ms)
    wine_cpu_ratio=$(ratio "$wine_cpu_ours" "$wine_cpu_minimal")
    windows_removal=$(grep '^windows-removal ' "$results")
    windows_removal_ours=$(field ours_ms "$windows_removal")
    windows_removal_rd=$(field rd_ms "$windows_removal")
    windows_removal_ratio=$(ratio "$windows_removal_ours" "$windows_removal_rd")
fi

table=$build/bench-results.md
quiet=responsiveness busy=responsiveness-loaded
{
    if [ "$quick" -eq 1 ]; then
        echo "Quick run (tiny sizes, one or two runs): it shows the benchmark works and judges nothing."
        echo
    fi
    echo "| figure | ours | baseline | ratio | goal | met |"
    echo "|---|---|---|---|---|---|"
    echo "| Removal of $(field files "$removal") files, $(field entries "$removal") entries ($large_files × $((large_size / 1024)) KiB among them) | $(fmt '%.1f ms' "$removal_ours") | rm -rf: $(fmt '%.1f ms' "$removal_rm") | $removal_ratio | ≤ 1.03 | $(judge "$removal_ratio" 1.03) |"
    echo "| … processor time of that removal (user space) | $(fmt '%.1f ms' "$removal_cpu_ours") ($(fmt '%.1f' "$removal_user_ours")) | rm -rf: $(fmt '%.1f ms' "$removal_cpu_rm") ($(fmt '%.1f' "$removal_user_rm")) | $removal_cpu_ratio | ≤ 1.05 | $(judge "$removal_cpu_ratio" 1.05) |"
    echo "| Start-up to the confirmation mapped (X server) | $(fmt '%.1f ms' "$startup_ours") | minimal QMessageBox: $(fmt '%.1f ms' "$startup_minimal") | $startup_ratio | ≤ 0.70 | $(judge "$startup_ratio" 0.70) |"
    echo "| … processor time used by then | $(fmt '%.1f ms' "$startup_cpu_ours") | minimal QMessageBox: $(fmt '%.1f ms' "$startup_cpu_minimal") | $startup_cpu_ratio | ≤ 0.70 | $(judge "$startup_cpu_ratio" 0.70) |"
    echo "| Peak resident size of a whole run | $(fmt '%.1f MiB' "$(awk -v k="$memory_ours" 'BEGIN { print k / 1024 }')") | minimal QMessageBox: $(fmt '%.1f MiB' "$(awk -v k="$memory_minimal" 'BEGIN { print k / 1024 }')") | $memory_ratio | ≤ 0.60 | $(judge "$memory_ratio" 0.60) |"
    echo "| Longest gap of a 10-ms GUI timer while removing ${gap[$quiet.files]} files ($(fmt '%.0f ms' "${gap[$quiet.removal_ms]}")) | $(fmt '%.1f ms' "${gap[$quiet.busy_gap_ms]}") | same window idle: $(fmt '%.1f ms' "${gap[$quiet.idle_gap_ms]}") | ${gap[$quiet.ratio]} | ≤ 25 ms | $(judge "${gap[$quiet.busy_gap_ms]}" 25) |"
    echo "| … the program's own part: without the time bare 10-ms loops on the same processor were overdue too (their longest gap meanwhile: $(fmt '%.1f ms' "${gap[$quiet.floor_gap_ms]}")) | $(fmt '%.1f ms' "${gap[$quiet.own_gap_ms]}") | same window idle, own part: $(fmt '%.1f ms' "${gap[$quiet.idle_own_gap_ms]}") | ${gap[$quiet.own_ratio]} | ≤ 25 ms | $(judge "${gap[$quiet.own_gap_ms]}" 25) |"
    echo "| … with $cores busy loops on the $cores cores beside it (load average $load_loaded_start → $load_loaded_end) | $(fmt '%.1f ms' "${gap[$busy.busy_gap_ms]}") | same window idle, same loops: $(fmt '%.1f ms' "${gap[$busy.idle_gap_ms]}") | ${gap[$busy.ratio]} | ≤ 25 ms | $(judge "${gap[$busy.busy_gap_ms]}" 25) |"
    echo "| … with the busy loops, the program's own part (the bare loops' longest gap meanwhile: $(fmt '%.1f ms' "${gap[$busy.floor_gap_ms]}")) | $(fmt '%.1f ms' "${gap[$busy.own_gap_ms]}") | same window idle, same loops, own part: $(fmt '%.1f ms' "${gap[$busy.idle_own_gap_ms]}") | ${gap[$busy.own_ratio]} | ≤ 25 ms | $(judge "${gap[$busy.own_gap_ms]}" 25) |"
    echo "| Removal time per file at $scale_counts files: growth, largest size over smallest | ${scale_text[ours_ms]} µs: ${scale_growth[ours_ms]} | rm -rf: ${scale_text[rm_ms]} µs: ${scale_growth[rm_ms]} | ${scale_growth[ours_ms]} | ≤ 1.1 | $(judge "${scale_growth[ours_ms]}" 1.1) |"
    echo "| … processor time per file | ${scale_text[ours_cpu_ms]} µs: ${scale_growth[ours_cpu_ms]} | rm -rf: ${scale_text[rm_cpu_ms]} µs: ${scale_growth[rm_cpu_ms]} | ${scale_growth[ours_cpu_ms]} | ≤ 1.1 | $(judge "${scale_growth[ours_cpu_ms]}" 1.1) |"
    if [ -z "$wine_skip" ]; then
        echo "| Under Wine (x86_64 program, load average $load_wine_start → $load_wine_end): start-up to the confirmation mapped (X server) | $(fmt '%.1f ms' "$wine_startup_ours") | minimal QMessageBox, same Qt for MinGW: $(fmt '%.1f ms' "$wine_startup_minimal") | $wine_startup_ratio | measured | – |"
        echo "| … processor time used by then | $(fmt '%.1f ms' "$wine_cpu_ours") | minimal QMessageBox, same Qt for MinGW: $(fmt '%.1f ms' "$wine_cpu_minimal") | $wine_cpu_ratio | measured | – |"
        echo "| Under Wine: removal of $(field files "$windows_removal") files, $(field entries "$windows_removal") entries, each remover a process of its own (starting one: $(fmt '%.0f ms' "$(field start_ms "$windows_removal")")) | $(fmt '%.1f ms' "$windows_removal_ours") | cmd /c rd /s /q: $(fmt '%.1f ms' "$windows_removal_rd") | $windows_removal_ratio | measured | – |"
    else
        echo "| Under Wine: start-up to the confirmation mapped; removal against cmd /c rd /s /q | $wine_skip | | | | |"
    fi
    echo
    wine_runs=
    [ -n "$wine_skip" ] || wine_runs="; under Wine: start-up $wine_startup_runs after a warm-up, removal $wine_removal_runs"
    echo "Medians of $runs runs (responsiveness: $responsiveness_runs; start-up and memory: $ui_runs after a warm-up$wine_runs), $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git -C "$src" rev-parse --short HEAD 2>/dev/null || echo unknown)."
    echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cores, $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo) memory, $(uname -sr), temporary directory on $(df -PT "$sandbox" | awk 'NR == 2 { print $2 }'), Qt $(pkg-config --modversion Qt5Core), Xvfb."
    echo "Load average (1, 5, 15 min): $load_before before, $load_after after."
} >"$table"

echo
cat "$table"
echo
echo "Single runs:"
cat "$log"
