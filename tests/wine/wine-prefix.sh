# Sourced by the scripts that run Windows programs under Wine: a 64-bit prefix of
# its own below a temporary directory, with HOME and the XDG variables inside it, so
# that runs never share state and nothing reaches the real home. It is made by the
# 64-bit loader, which runs on every x86-64 machine, and removed on exit.
#
# After make_wine_prefix: $wine_root (the temporary directory), WINEPREFIX exported.
# add_wine_fonts gives the prefix the fonts a window of the program is drawn with.
wine64=${WINE64:-/usr/lib/wine/wine64}
wine32=${WINE32:-/usr/lib/wine/wine}
wineserver=${WINESERVER:-wineserver}

remove_wine_prefix() {
    "$wineserver" -k >/dev/null 2>&1 || true
    "$wineserver" -w >/dev/null 2>&1 || true
    # The tests leave read-only folders behind, which would stop an unprivileged rm.
    chmod -R u+rwX "$wine_root" 2>/dev/null || true
    rm -rf "$wine_root"
}

make_wine_prefix() {
    if [ ! -x "$wine64" ]; then
        echo "Wine's 64-bit loader $wine64 is missing (package wine64)" >&2
        exit 1
    fi
    wine_root=$(mktemp -d "${TMPDIR:-/tmp}/wine-test-XXXXXX")
    export WINEPREFIX="$wine_root/prefix" WINEARCH=win64 WINEDEBUG=-all
    # No Mono or Gecko installers, and no menu entries or file associations on the host.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export HOME="$wine_root/home" XDG_DATA_HOME="$wine_root/home/.local/share" \
        XDG_CONFIG_HOME="$wine_root/home/.config" XDG_CACHE_HOME="$wine_root/home/.cache"
    mkdir -p "$HOME"
    trap remove_wine_prefix EXIT

    local started=$SECONDS
    if ! timeout --kill-after=10 280 "$wine64" wineboot --init >"$wine_root/wineboot.log" 2>&1; then
        echo "wineboot failed:" >&2
        cat "$wine_root/wineboot.log" >&2
        exit 1
    fi
    echo "prefix ready in $((SECONDS - started)) s"
}

# Debian's Wine leaves its own fonts out of a new prefix; without them Qt falls back
# to a serif. Its Tahoma Bold draws broken strokes at the size of the program's
# titles: without it Wine makes the bold from the regular face, as Windows does for
# a missing bold.
add_wine_fonts() {
    cp /usr/share/wine/fonts/tahoma.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
}
