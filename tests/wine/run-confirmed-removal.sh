#!/usr/bin/env bash
# The confirmed removal with the deployed Windows program, as a user would run it:
# the deploy folder, with an AppConfig.xml and some files of the product, in
# C:\Program Files\<product>\ of a fresh 64-bit Wine prefix without drive Z:, the
# Uninstall key under HKEY_LOCAL_MACHINE written through Wine's registry, the
# program started from inside its folder and driven with the keyboard under Xvfb.
#
#   run-confirmed-removal.sh DEPLOY-DIR HOLDER.exe clean|held|no-finisher|stuck-finisher SCREENSHOT.png
#
# clean: exit code 0; once the program has closed the product's folder goes, with
#   the uninstaller's own files, and nothing of ours stays in the temporary folder;
#   the key is gone; nothing else in drive_c changed.
# held: another process (HOLDER.exe --hold) keeps a file of the product open: exit
#   code 1, the completion page lists that file (read through the clipboard), the
#   folder stays with that file and the uninstaller, no finisher is
#   started (nothing new in the temporary folder), nothing outside the product
#   changed.
# no-finisher: the deploy folder lacks FinishRemoval.exe, so the uninstaller's own
#   files cannot be handed on: exit code 1, the completion page lists them, they
#   stay, and nothing is left in the temporary folder.
# stuck-finisher: HOLDER.exe takes the finisher's place and never accepts its list:
#   after the uninstaller's wait for it the same as no-finisher, and the stand-in is
#   ended with its command, so every process of the prefix ends by itself and
#   nothing is left in the temporary folder.
# The completion page is saved as SCREENSHOT.png.
set -euo pipefail

deploy=$1
holder=$2
mode=$3
screenshot=$4
case "$mode" in
    clean | held | no-finisher | stuck-finisher) ;;
    *)
        echo "usage: $0 DEPLOY-DIR HOLDER.exe clean|held|no-finisher|stuck-finisher SCREENSHOT.png" >&2
        exit 2
        ;;
esac
. "$(dirname "$0")/wine-prefix.sh"

[ -n "${DISPLAY:-}" ] || {
    echo "no X display: run this under xvfb-run" >&2
    exit 1
}
export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
make_wine_prefix
add_wine_fonts

guid='{5B2E9C41-7D3A-4F0B-8E61-2A9C4D7B1E35}'
name='Clean Product'
product="$WINEPREFIX/drive_c/Program Files/$name"
key="HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$guid"
mkdir -p "$product/data/sub" "$WINEPREFIX/drive_c/tools"
cp -R "$deploy"/. "$product/"
[ "$mode" != no-finisher ] || rm "$product/FinishRemoval.exe"
[ "$mode" != stuck-finisher ] || cp "$holder" "$product/FinishRemoval.exe"
cat >"$product/AppConfig.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Setup>
    <GUID>$guid</GUID>
    <ProgramName>CleanClient.exe</ProgramName>
    <SoftwareNameEN>$name</SoftwareNameEN>
    <SoftwareNameCH>$name</SoftwareNameCH>
</Setup>
XML
echo client >"$product/CleanClient.exe"
echo settings >"$product/data/settings.ini"
echo held >"$product/data/held.dat"
echo inner >"$product/data/sub/inner.txt"
# A file beside the product that must stay.
echo neighbour >"$WINEPREFIX/drive_c/Program Files/neighbour.txt"
cp "$holder" "$WINEPREFIX/drive_c/tools/holder.exe"
"$wine64" reg add "$key" /v InstallLocation /t REG_SZ /d "C:\\Program Files\\$name" /f >/dev/null
"$wine64" reg add "$key" /v DisplayName /t REG_SZ /d "$name" /f >/dev/null
"$wine64" reg query "$key" >/dev/null || {
    echo "FAIL: the Uninstall key could not be written"
    exit 1
}
# Nothing outside the prefix is the program's business.
rm -f "$WINEPREFIX/dosdevices/z:"

holder_pid=
if [ "$mode" = held ]; then
    mkfifo "$wine_root/hold-input"
    "$wine64" 'C:\tools\holder.exe' --hold "C:\\Program Files\\$name\\data\\held.dat" \
        <"$wine_root/hold-input" >"$wine_root/hold-output" 2>&1 &
    holder_pid=$!
    exec 3>"$wine_root/hold-input"
    for _ in $(seq 1 120); do
        [ -s "$wine_root/hold-output" ] && break
        kill -0 "$holder_pid" 2>/dev/null || break
        sleep 0.5
    done
    [ "$(head -c 1 "$wine_root/hold-output" 2>/dev/null)" = r ] || {
        echo "FAIL: the holder did not report that it holds the file: $(cat "$wine_root/hold-output")"
        exit 1
    }
fi

# What lies outside the product, files with their sizes and times (a folder's time
# changes with any entry made and removed in it, which the listing shows anyway),
# and the temporary folders. Wine compiles the system's setup files into
# windows/inf/*.pnf whenever one of its own programs first needs them, which may be
# after the listing was taken: they are Wine's cache, not anything of the product's.
outside() {
    (cd "$WINEPREFIX/drive_c" && find . -path "./Program Files/$name" -prune -o -path './windows/inf/*.pnf' -prune \
        -o -type d -printf '%p d\n' -o -printf '%p %y %s %T@\n' | sort)
}
temporary() {
    find "$WINEPREFIX/drive_c/users" -ipath '*/temp/*' 2>/dev/null | sort
}
before=$(outside)
temp_before=$(temporary)

started=$SECONDS
(cd "$product" && exec "$wine64" ./Uninstall.exe) &
pid=$!

find_window() {
    local title=$1 id=
    for _ in $(seq 1 240); do
        id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.25
    done
    echo "$id"
}
fail_now() {
    echo "FAIL: $*"
    kill "$pid" 2>/dev/null || true
    exit 1
}

question=$(find_window Confirm)
[ -n "$question" ] || fail_now "the question did not appear within 60 s"
echo "question shown after $((SECONDS - started)) s"
xdotool key --window "$question" Return

window=$(find_window Uninstall)
[ -n "$window" ] || fail_now "the main window did not appear"
# The key is cleared last; the completion page follows it at once.
for _ in $(seq 1 240); do
    "$wine64" reg query "$key" >/dev/null 2>&1 || break
    sleep 0.25
done
"$wine64" reg query "$key" >/dev/null 2>&1 && fail_now "the Uninstall key was not removed within 60 s"
# With a finisher that never accepts, the completion page comes only once the
# uninstaller has stopped waiting for it and ended it: until the finisher's folder
# in this prefix's temporary folder has come and gone.
finisher_folder() {
    find "$WINEPREFIX/drive_c/users" -ipath '*/temp/uninstall-finish-*' -prune 2>/dev/null | head -n 1
}
if [ "$mode" = stuck-finisher ]; then
    for _ in $(seq 1 120); do
        [ -n "$(finisher_folder)" ] && break
        sleep 0.25
    done
    [ -n "$(finisher_folder)" ] || fail_now "the stand-in finisher was not handed its list"
    for _ in $(seq 1 240); do
        [ -z "$(finisher_folder)" ] && break
        sleep 0.25
    done
    [ -z "$(finisher_folder)" ] || fail_now "the stand-in finisher's folder is still there 60 s after it came"
fi
# The picture is taken once the page has settled: two grabs in a row alike.
previous=
for _ in $(seq 1 40); do
    import -window root "$screenshot"
    current=$(md5sum <"$screenshot")
    [ "$current" = "$previous" ] && break
    previous=$current
    sleep 0.25
done
echo "completion page: $screenshot"

# The list of what remains, taken as a user would take it: Tab to it, select all,
# copy. Back on the button, Return closes the program.
listed=
if [ "$mode" != clean ]; then
    xdotool key --window "$window" Tab ctrl+a ctrl+c
    for _ in $(seq 1 40); do
        listed=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
        [ -n "$listed" ] && break
        sleep 0.25
    done
    xdotool key --window "$window" shift+Tab
fi
for _ in $(seq 1 60); do
    kill -0 "$pid" 2>/dev/null || break
    xdotool key --window "$window" Return 2>/dev/null || true
    sleep 0.5
done
kill -0 "$pid" 2>/dev/null && fail_now "the program did not end on Return"
status=0
wait "$pid" || status=$?
ended=$(date +%s%N)
echo "exit code $status after $((SECONDS - started)) s"

failed=0
check() {
    if eval "$1"; then
        echo "PASS: $2"
    else
        echo "FAIL: $2"
        failed=1
    fi
}

if [ "$mode" = clean ]; then
    check '[ "$status" -eq 0 ]' "exit code 0 (got $status)"
    # The finisher runs once the program has ended: bounded wait for the folder.
    for _ in $(seq 1 240); do
        [ -e "$product" ] || break
        sleep 0.25
    done
    [ -e "$product" ] || echo "the folder went $((($(date +%s%N) - ended) / 1000000)) ms after the program ended"
    check '[ ! -e "$product" ]' "the product's folder is gone, the uninstaller's files included"
    if [ -e "$product" ]; then
        (cd "$product" && find . | sort | sed 's/^/    left: /')
    fi
    # Every process of the prefix ends, the finisher and its command among them.
    timeout 120 "$wineserver" -w || true
elif [ "$mode" = no-finisher ] || [ "$mode" = stuck-finisher ]; then
    check '[ "$status" -eq 1 ]' "exit code 1 (got $status)"
    check 'grep -qF "C:\\Program Files\\$name\\Uninstall.exe" <<<"$listed"' \
        "the completion page lists the uninstaller's own files"
    check '[ ! -e "$product/data" ] && [ ! -e "$product/AppConfig.xml" ]' "the rest of the product is removed"
    ended_all=0
    timeout 120 "$wineserver" -w || ended_all=$?
    check '[ "$ended_all" -eq 0 ]' "every process of the prefix ends by itself, a finisher that did not accept included"
    check '[ -f "$product/Uninstall.exe" ]' "the uninstaller's own files stay"
else
    check '[ "$status" -eq 1 ]' "exit code 1 (got $status)"
    check '[ -f "$product/data/held.dat" ]' "the held file stays"
    check 'grep -qF "C:\\Program Files\\$name\\data\\held.dat" <<<"$listed"' "the completion page lists the held file"
    check '! grep -qiF "Uninstall.exe" <<<"$listed"' "the completion page does not list the uninstaller's own files"
    check '[ -f "$product/Uninstall.exe" ]' "the uninstaller stays, to be run again"
    check '[ ! -e "$product/data/settings.ini" ] && [ ! -e "$product/data/sub" ]' "the rest of the product is removed"
    exec 3>&-
    wait "$holder_pid" || true
    timeout 120 "$wineserver" -w || true
    check '[ -f "$product/data/held.dat" ] && [ -f "$product/Uninstall.exe" ]' \
        "nothing removes them after the program has ended"
fi
check '! "$wine64" reg query "$key" >/dev/null 2>&1' "the Uninstall key is gone"
"$wineserver" -k >/dev/null 2>&1 || true
"$wineserver" -w >/dev/null 2>&1 || true

temp_after=$(temporary)
check '[ "$temp_before" = "$temp_after" ]' "nothing of ours stays in the temporary folder"
[ "$temp_before" = "$temp_after" ] || diff <(echo "$temp_before") <(echo "$temp_after") || true
after=$(outside)
check '[ "$before" = "$after" ]' "nothing outside the product changed"
[ "$before" = "$after" ] || diff <(echo "$before") <(echo "$after") | head -40 || true
exit "$failed"
