#!/usr/bin/env bash
# Builds the part of Qt that the Windows program needs (Core, Gui, Widgets, Xml, Svg,
# Test, the Windows platform, image-format, icon-engine and style plug-ins) with the
# MinGW-w64 cross compilers, from Debian's own source packages of the Qt that the
# Linux build uses, and installs it into a cache outside the work tree.
#
#   scripts/build-qt-mingw.sh [--print-prefix] ARCH      ARCH: i686 or x86_64
#
# The cache is $UNINSTALL_QT_MINGW_CACHE, by default /var/cache/uninstall-qt-mingw
# for root and ~/.cache/uninstall-qt-mingw for anyone else. Each build lands in a
# directory named after the Qt version, the architecture and a hash of everything
# that shapes it (configure options, compiler, source package), so a changed option
# builds anew beside the old one. A build counts only once its stamp file exists,
# which is written last; when it does, the script does nothing. The prefix is printed
# on the last line of the output; --print-prefix prints only that, or fails when the
# build is not there, and builds nothing.
#
# The first build takes about 20 minutes per architecture on two cores. The output of
# each stage goes to a log in the build directory; UNINSTALL_QT_VERBOSE=1 shows it.
set -euo pipefail

print_only=
if [ "${1:-}" = "--print-prefix" ]; then
    print_only=1
    shift
fi
arch=${1:-}
case "$arch" in
    i686 | x86_64) ;;
    *)
        echo "usage: $0 [--print-prefix] i686|x86_64" >&2
        exit 2
        ;;
esac

die() {
    echo "build-qt-mingw: error: $*" >&2
    exit 1
}

if [ "$(id -u)" -eq 0 ]; then
    default_cache=/var/cache/uninstall-qt-mingw
else
    default_cache=${XDG_CACHE_HOME:-$HOME/.cache}/uninstall-qt-mingw
fi
cache=${UNINSTALL_QT_MINGW_CACHE:-$default_cache}
triplet=$arch-w64-mingw32

# The Qt of the Linux build, so that both builds of the program meet the same Qt.
qtbase_pkg=qtbase-opensource-src
qtsvg_pkg=qtsvg-opensource-src
qtbase_version=${UNINSTALL_QTBASE_SOURCE_VERSION:-$(dpkg-query -W -f='${source:Version}' libqt5core5a 2>/dev/null || true)}
qtsvg_version=${UNINSTALL_QTSVG_SOURCE_VERSION:-$(dpkg-query -W -f='${source:Version}' libqt5svg5 2>/dev/null || true)}
[ -n "$qtbase_version" ] || die "libqt5core5a is not installed, so the Qt version to build is unknown (run scripts/install-deps.sh, or set UNINSTALL_QTBASE_SOURCE_VERSION)"
[ -n "$qtsvg_version" ] || die "libqt5svg5 is not installed, so the Qt SVG version to build is unknown (run scripts/install-deps.sh, or set UNINSTALL_QTSVG_SOURCE_VERSION)"
qt_version=${qtbase_version%%+*}
qt_version=${qt_version%%-*}

# The POSIX-thread compilers: the Win32-thread ones, the Debian default, have no
# std::mutex or std::thread. A private directory of links gives them the plain names
# that Qt's win32-g++ mkspec puts after CROSS_COMPILE, so nothing global changes.
cc=$triplet-gcc-posix
cxx=$triplet-g++-posix
for tool in "$cc" "$cxx" "$triplet-windres" "$triplet-ar" "$triplet-ranlib" "$triplet-strip" "$triplet-objcopy" "$triplet-nm"; do
    command -v "$tool" >/dev/null || die "$tool not found: the MinGW-w64 cross compilers are missing (apt-get install mingw-w64, or run scripts/install-deps.sh)"
done
for tool in make perl python3 g++ dpkg-source; do
    command -v "$tool" >/dev/null || die "$tool not found (run scripts/install-deps.sh)"
done

# Everything Qt leaves out here is what the program does not need.
configure_options=(
    -opensource -confirm-license
    -xplatform win32-g++
    -release -shared -strip
    -no-opengl -no-dbus -no-icu -no-direct2d
    -qt-zlib -qt-libpng -no-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype
    -no-feature-sql -no-feature-tabletevent
    -nomake examples -nomake tests
)
compiler_id=$("$cxx" --version | head -n 1)
key_input=$(printf '%s\n' "$arch" "$qtbase_pkg $qtbase_version" "$qtsvg_pkg $qtsvg_version" "$compiler_id" "${configure_options[@]}")
key_hash=$(printf '%s' "$key_input" | sha256sum | cut -c1-12)
key=qt-$qt_version-$arch-$key_hash
prefix=$cache/$key
stamp=$prefix/.build-complete

if [ -n "$print_only" ]; then
    [ -f "$stamp" ] || exit 1
    echo "$prefix"
    exit 0
fi
if [ -f "$stamp" ]; then
    echo "Qt $qt_version for $arch Windows is already built: $prefix"
    echo "$prefix"
    exit 0
fi

started=$SECONDS
elapsed() {
    local s=$((SECONDS - started))
    printf '%d:%02d' $((s / 60)) $((s % 60))
}
log_dir=$cache/build-$key
mkdir -p "$cache" "$log_dir"

# stage NAME COMMAND...: runs COMMAND with its output in a log of its own and a line
# every minute, so a long compile shows that it is alive; on failure, the log's end.
stage() {
    local name=$1 log
    shift
    log=$log_dir/$(printf '%s' "$name" | tr -c 'A-Za-z0-9' '-').log
    echo "[$(elapsed)] $name ..."
    if [ -n "${UNINSTALL_QT_VERBOSE:-}" ]; then
        "$@" 2>&1 | tee "$log"
        return "${PIPESTATUS[0]}"
    fi
    "$@" >"$log" 2>&1 &
    local pid=$! status=0 tick=0
    while kill -0 "$pid" 2>/dev/null; do
        sleep 1
        tick=$((tick + 1))
        if [ $((tick % 60)) -eq 0 ] && kill -0 "$pid" 2>/dev/null; then
            echo "[$(elapsed)]   $name: still working, $(grep -c -E '(^| )(\S*g\+\+|\S*gcc)(-posix)? ' "$log" || true) compiler runs so far"
        fi
    done
    wait "$pid" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "[$(elapsed)] $name failed (exit $status); the end of $log:" >&2
        tail -n 40 "$log" >&2
        exit "$status"
    fi
    echo "[$(elapsed)] $name done"
}

echo "Building Qt $qt_version for $arch Windows into $prefix"
echo "  sources: $qtbase_pkg $qtbase_version, $qtsvg_pkg $qtsvg_version; compiler: $compiler_id"
echo "  logs: $log_dir"

# Sources: Debian's source packages, fetched once into the cache and unpacked with
# Debian's patches applied.
src_dir=$cache/sources
mkdir -p "$src_dir"
fetch_source() {
    local pkg=$1 version=$2 dsc
    dsc=$src_dir/${pkg}_${version#*:}.dsc
    [ -f "$dsc" ] && return 0
    if ! apt-cache showsrc "$pkg" 2>/dev/null | grep -qxF "Version: $version"; then
        die "no source package $pkg $version is known to apt: add a deb-src entry for the Debian mirror (Types: deb deb-src in /etc/apt/sources.list.d/debian.sources; scripts/install-deps.sh does it) and run apt-get update"
    fi
    (cd "$src_dir" && apt-get source --download-only "$pkg=$version") ||
        die "apt-get source --download-only $pkg=$version failed"
}
echo "[$(elapsed)] fetching the sources ..."
fetch_source "$qtbase_pkg" "$qtbase_version"
fetch_source "$qtsvg_pkg" "$qtsvg_version"

# A build that was interrupted after configuring goes on where it stopped: make
# builds only what is missing.
work=$log_dir/work
configured=$work/.configured
tools=$work/tools
jobs=${UNINSTALL_QT_JOBS:-$(nproc)}
if [ -f "$configured" ]; then
    echo "[$(elapsed)] resuming the build configured in $work"
    # A compiler stopped half-way can leave an empty or cut object file that make
    # takes for finished, and a library linked without its code: such objects go,
    # so that make compiles them again and links anew what they belong to.
    broken=0
    while IFS= read -r -d '' object; do
        if [ ! -s "$object" ] || ! "$triplet-objdump" -h "$object" >/dev/null 2>&1; then
            rm -f "$object"
            broken=$((broken + 1))
        fi
    done < <(find "$work" -name '*.o' -newer "$configured" -print0)
    echo "[$(elapsed)]   $broken unfinished object file(s) of the interrupted build removed"
else
    rm -rf "$work"
    mkdir -p "$work"
    stage "unpacking qtbase" dpkg-source --no-check -x "$src_dir/${qtbase_pkg}_${qtbase_version#*:}.dsc" "$work/qtbase-src"
    stage "unpacking qtsvg" dpkg-source --no-check -x "$src_dir/${qtsvg_pkg}_${qtsvg_version#*:}.dsc" "$work/qtsvg-src"

    mkdir -p "$tools"
    ln -s "$(command -v "$cc")" "$tools/$triplet-gcc"
    ln -s "$(command -v "$cxx")" "$tools/$triplet-g++"
    for tool in windres ar ranlib strip objcopy nm objdump; do
        ln -s "$(command -v "$triplet-$tool")" "$tools/$triplet-$tool"
    done

    mkdir -p "$work/qtbase"
    cd "$work/qtbase"
    stage "configuring qtbase (about 2 minutes)" "$work/qtbase-src/configure" "${configure_options[@]}" \
        -device-option "CROSS_COMPILE=$tools/$triplet-" -prefix "$prefix"
    stage "generating the Makefiles" make -j"$jobs" sub-src-qmake_all
    touch "$configured"
fi

# Only the modules and plug-ins the program and its tests load, not all of qtbase:
# the network and print-support modules and the other plug-ins would add a third
# to the build time. Each is installed from its own directory, because qtbase's
# top-level install target would build everything first.
cd "$work/qtbase"
for module in corelib xml gui widgets winmain testlib platformheaders platformsupport; do
    stage "building $module" make -j"$jobs" -C src "sub-$module"
done
plugins=(platforms/windows platforms/offscreen imageformats/ico styles/windowsvista)
for plugin in "${plugins[@]}"; do
    stage "building the plug-in $plugin" make -j"$jobs" -C "src/plugins/$plugin"
done
stage "installing qmake, the mkspecs and the headers' tools" \
    make install_mkspecs install_syncqt install_fixqt4headers sub-qmake-qmake-aux-pro-install_subtargets
for dir in tools/moc tools/rcc tools/uic corelib xml gui widgets winmain testlib; do
    stage "installing $dir" make -C "src/$dir" install
done
# Qt's own zlib, whose headers Qt SVG compiles against.
stage "installing the zlib module" make -C src/corelib -f Makefile.qtzlib install
for plugin in "${plugins[@]}"; do
    stage "installing the plug-in $plugin" make -C "src/plugins/$plugin" install
done

mkdir -p "$work/qtsvg"
cd "$work/qtsvg"
stage "configuring qtsvg" "$prefix/bin/qmake" "$work/qtsvg-src"
stage "building qtsvg" make -j"$jobs"
stage "installing qtsvg" make -j"$jobs" install

cd "$cache"
rm -rf "$work"
date -u +%FT%TZ >"$stamp"
chmod -R a+rX "$prefix"
echo "[$(elapsed)] Qt $qt_version for $arch Windows built"
echo "$prefix"
