#!/usr/bin/env bash
# The demo with the 64-bit Windows program under Wine (scripts/demo.sh --windows):
# builds the program when needed, makes a throw-away Wine prefix with no Z: drive,
# installs the sample product into it as its installer would on Windows (files in
# C:\Program Files, shortcuts, Start-menu folders, the Uninstall key) and runs the
# uninstaller against it.
#   - With a display the uninstaller opens there and you answer it yourself.
#   - Without one it runs in a private Xvfb server, answers the dialogs itself and
#     saves a screenshot of each step: the question, the progress page, the
#     completion page and the screen once the program has ended.
# The prefix is removed when the demo ends.
# Options: --headless, --language en|zh, --screenshots DIR, --no-build (as for demo.sh).
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
headless=0
language=en
shots=
build=1
inner=0
while [ $# -gt 0 ]; do
    case "$1" in
        --windows) ;;
        --headless) headless=1 ;;
        --language) language=$2; shift ;;
        --screenshots) shots=$2; shift ;;
        --no-build) build=0 ;;
        --inner) inner=1 ;;
        *) echo "unknown option for the Windows demo: $1" >&2; exit 2 ;;
    esac
    shift
done
case "$language" in
    en | zh) ;;
    *) echo "--language is en or zh" >&2; exit 2 ;;
esac

deploy=${UNINSTALL_WINDOWS_DEPLOY:-$src/build-windows-x86_64/deploy}

if [ "$inner" -eq 0 ]; then
    if [ "$build" -eq 1 ] || [ ! -e "$deploy/Uninstall.exe" ]; then
        bash "$src/scripts/install-deps.sh"
        # Qt for MinGW comes from its cache; the first build of it takes about 20 minutes.
        bash "$src/scripts/build-windows.sh" --no-tests x86_64
    fi
    args=(--inner --language "$language")
    if [ "$headless" -eq 0 ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
        exec bash "$0" "${args[@]}"
    fi
    args+=(--headless)
    [ -n "$shots" ] && args+=(--screenshots "$(mkdir -p "$shots" && cd "$shots" && pwd)")
    exec xvfb-run -a -s "-screen 0 1024x640x24 -nolisten tcp" bash "$0" "${args[@]}"
fi

. "$src/tests/wine/wine-prefix.sh"
make_wine_prefix
drive="$WINEPREFIX/drive_c"
# Z: is Wine's view of the host's whole file system: nothing of it is the program's.
rm -f "$WINEPREFIX/dosdevices/z:"
# Wine links the user's Desktop and the like to the home directory; on Windows they
# are folders of the profile.
user=$(cd "$drive/users" && ls | grep -vx Public | head -n 1)
for entry in "$drive/users/$user"/*; do
    if [ -L "$entry" ]; then
        rm "$entry"
        mkdir "$entry"
    fi
done
add_wine_fonts

# The system language: English on the Chinese code page, in which the product's
# Chinese name exists as its installer wrote it, or Chinese throughout.
unset LC_ALL LANGUAGE LC_MESSAGES LC_CTYPE
if [ "$language" = zh ]; then
    export LANG=zh_CN.UTF-8
    question_title='确认'
    window_title='卸载程序'
else
    export LANG=en_US.UTF-8 LC_CTYPE=zh_CN.UTF-8
    question_title='Confirm'
    window_title='Uninstall'
fi

guid='{5C2B8F0E-7A31-4D6B-9E2A-3F1D0C7B9A64}'
name_en='Raruz Viewer'
name_ch='拉鲁兹查看器'
program='RaruzViewer.exe'
product="$drive/Program Files/$name_en"
user_menu="$drive/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
common_menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs"

# A shell link to a Windows path: the 76-byte header, the path in UTF-16 and the
# empty block that ends the extra data.
write_link() {
    local file=$1 target=$2 length
    length=${#target}
    mkdir -p "$(dirname "$file")"
    {
        printf '\x4c\x00\x00\x00\x01\x14\x02\x00\x00\x00\x00\x00\xc0\x00\x00\x00\x00\x00\x00\x46'
        printf '\x88\x00\x00\x00\x20\x00\x00\x00'
        head -c 24 /dev/zero
        printf '\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00'
        head -c 12 /dev/zero
        printf "\\x$(printf %02x $((length & 255)))\\x$(printf %02x $((length >> 8)))"
        printf '%s' "$target" | iconv -f UTF-8 -t UTF-16LE
        head -c 4 /dev/zero
    } >"$file"
}

# The product as its installer lays it out: the uninstaller's deploy folder among
# its files, and enough files that the progress page stays up to be seen.
mkdir -p "$product/bin" "$product/data" "$product/docs/说明"
cp -R "$deploy"/. "$product/"
printf 'client\r\n' >"$product/bin/$program"
printf '[General]\r\nZoom=100\r\n' >"$product/data/settings.ini"
printf 'readme\r\n' >"$product/docs/说明/读我.txt"
for ((d = 0; d < 50; d++)); do
    mkdir -p "$product/data/bulk/$d"
    for ((f = d; f < 4000; f += 50)); do
        : >"$product/data/bulk/$d/item$f.dat"
    done
done
cat >"$product/AppConfig.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Setup>
    <GUID>$guid</GUID>
    <Translator>1</Translator>
    <SoftwareNameEN>$name_en</SoftwareNameEN>
    <SoftwareNameCH>$name_ch</SoftwareNameCH>
    <Version>3.2.1</Version>
    <CompanyName>Raruz</CompanyName>
    <InstallPath>C:\\Program Files\\</InstallPath>
    <ProgramName>bin/$program</ProgramName>
</Setup>
XML
client="C:\\Program Files\\$name_en\\bin\\$program"
for name in "$name_en" "$name_ch"; do
    write_link "$drive/users/$user/Desktop/$name.lnk" "$client"
    write_link "$drive/users/Public/Desktop/$name.lnk" "$client"
    for menu in "$user_menu" "$common_menu"; do
        write_link "$menu/$name/$name.lnk" "$client"
        write_link "$menu/$name/Tools/Settings.lnk" "$client"
    done
done
# Something that is not the product's, which stays.
mkdir -p "$drive/Program Files/Another Product"
printf 'other\r\n' >"$drive/Program Files/Another Product/another.exe"
write_link "$drive/users/Public/Desktop/Notes.lnk" 'C:\Program Files\Another Product\another.exe'

# The Uninstall key, through Wine's registry, where the 64-bit program looks for it.
key="HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$guid"
reg_script="$drive/product-key.reg"
{
    printf '\xff\xfe'
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        printf '[%s]\r\n' "$key"
        printf '"DisplayName"="%s"\r\n' "$name_en"
        printf '"DisplayVersion"="3.2.1"\r\n"Publisher"="Raruz"\r\n'
        printf '"InstallLocation"="C:\\\\Program Files\\\\%s"\r\n' "$name_en"
        printf '"UninstallString"="C:\\\\Program Files\\\\%s\\\\Uninstall.exe"\r\n\r\n' "$name_en"
    } | iconv -f UTF-8 -t UTF-16LE
} >"$reg_script"
"$wine64" reg import 'C:\product-key.reg' >/dev/null 2>&1
rm -f "$reg_script"
echo "Sample product installed in C:\\Program Files\\$name_en of the Wine prefix $WINEPREFIX"

footprint=("$product" "$drive/users/$user/Desktop/$name_en.lnk" "$drive/users/$user/Desktop/$name_ch.lnk"
           "$drive/users/Public/Desktop/$name_en.lnk" "$drive/users/Public/Desktop/$name_ch.lnk"
           "$user_menu/$name_en" "$user_menu/$name_ch")
report() {
    echo "What is left of the sample product:"
    local left=0
    for path in "${footprint[@]}"; do
        if [ -e "$path" ]; then
            echo "  ${path#"$WINEPREFIX/"}"
            left=1
        fi
    done
    if "$wine64" reg query "$key" >/dev/null 2>&1; then
        echo "  the registry key $key"
        left=1
    fi
    [ "$left" -eq 1 ] || echo "  nothing"
    echo "The common Start menu, which is not the uninstaller's to clean, keeps:"
    (cd "$common_menu" && ls -d "$name_en" "$name_ch" 2>/dev/null | sed 's/^/  /') || true
}

if [ "$headless" -eq 0 ]; then
    echo "Starting the uninstaller on $DISPLAY."
    set +e
    (cd "$drive" && "$wine64" 'C:\Program Files\'"$name_en"'\Uninstall.exe')
    code=$?
    set -e
    echo "The uninstaller exited with code $code (Wine shows -1 as 255)."
    report
    echo "The prefix is removed now."
    exit 0
fi

# Inside the private X server from here on.
shots=${shots:-$(mktemp -d /tmp/uninstall-demo-windows-XXXXXX)}
mkdir -p "$shots"
xsetroot -solid '#8a949c' 2>/dev/null || true
if command -v xcompmgr >/dev/null; then
    xcompmgr >/dev/null 2>&1 &
fi

# Polls for the visible window with exactly this title, up to 90 s (Qt's start-up
# under Wine takes seconds in a fresh prefix).
wait_for_window() {
    local id=
    for _ in $(seq 900); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "$id"
}

# Saves the screen around one window, with a margin, as NAME.png.
shot() {
    local name=$1 window=$2 x y w h
    eval "$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/g_\1=/p')"
    x=$((g_X > 24 ? g_X - 24 : 0)); y=$((g_Y > 24 ? g_Y - 24 : 0))
    w=$((g_WIDTH + 48)); h=$((g_HEIGHT + 48))
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shots/$name.png"
}

# Saves the window once two grabs in a row are alike: the page has been drawn.
settled_shot() {
    local previous= current
    for _ in $(seq 50); do
        shot "$1" "$2"
        current=$(md5sum <"$shots/$1.png")
        [ "$current" = "$previous" ] && return
        previous=$current
        sleep 0.2
    done
}

(cd "$drive" && exec "$wine64" 'C:\Program Files\'"$name_en"'\Uninstall.exe') &
pid=$!

dialog=$(wait_for_window "$question_title")
[ -n "$dialog" ] || { echo "the question did not appear" >&2; kill "$pid"; exit 1; }
settled_shot 1-confirmation "$dialog"
xdotool windowfocus --sync "$dialog" key Return

window=$(wait_for_window "$window_title")
[ -n "$window" ] || { echo "the main window did not appear" >&2; kill "$pid"; exit 1; }
# A window just mapped is blank until its first paint: the page has been drawn once
# the picture holds more than a few colours.
for _ in $(seq 100); do
    shot 2-progress "$window"
    [ "$(identify -format %k "$shots/2-progress.png")" -gt 16 ] && break
done

# The completion page follows once the key is gone, right after the files.
for _ in $(seq 600); do
    [ -e "$product/data/settings.ini" ] || break
    sleep 0.1
done
for _ in $(seq 60); do
    "$wine64" reg query "$key" >/dev/null 2>&1 || break
done
settled_shot 3-completed "$window"
xdotool windowfocus --sync "$window" key Return

for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
set +e
wait "$pid"
code=$?
set -e
# Once the program has ended its own files go too.
for _ in $(seq 300); do
    [ -e "$product" ] || break
    sleep 0.1
done
import -window root "$shots/4-after.png"

echo "The uninstaller exited with code $code (Wine shows -1 as 255)."
report
echo "Screenshots of each step are in $shots"
