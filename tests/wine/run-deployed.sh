#!/usr/bin/env bash
# Starts the deployed Windows program as a user would meet it: the deploy folder,
# copied as it stands into C:\Program Files\<product>\ of a fresh 64-bit Wine prefix,
# beside an AppConfig.xml naming a product whose Uninstall key does not exist. Run
# inside an X server (xvfb-run). Expected: the warning appears, a screenshot of it
# is saved, Return closes it and the program ends with exit code -1 (255 as Wine
# reports it), having removed nothing.
#
#   run-deployed.sh DEPLOY-DIR SCREENSHOT.png
set -euo pipefail

deploy=$1
screenshot=$2
. "$(dirname "$0")/wine-prefix.sh"

[ -n "${DISPLAY:-}" ] || {
    echo "no X display: run this under xvfb-run" >&2
    exit 1
}
make_wine_prefix

add_wine_fonts

product="$WINEPREFIX/drive_c/Program Files/Deployed Product"
mkdir -p "$product"
cp -R "$deploy"/. "$product/"
cat >"$product/AppConfig.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Setup>
    <GUID>{6F0D3B1C-2E4A-4C55-9B7E-1D2C3B4A5F60}</GUID>
    <ProgramName>DeployedClient.exe</ProgramName>
    <SoftwareNameEN>Deployed Product</SoftwareNameEN>
    <SoftwareNameCH>Deployed Product</SoftwareNameCH>
</Setup>
XML
# Nothing outside the prefix is the program's business.
rm -f "$WINEPREFIX/dosdevices/z:"
before=$(cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path ./users -prune -o -print | sort)

started=$SECONDS
(cd "$product" && exec "$wine64" ./Uninstall.exe) &
pid=$!

# The warning is the program's only window; Wine names it after the window's title.
window=
for _ in $(seq 1 120); do
    window=$(xdotool search --onlyvisible --name '^Warning$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
done
if [ -z "$window" ]; then
    echo "FAIL: no warning window appeared within 60 s; visible windows:"
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        echo "  $id: $(xdotool getwindowname "$id" 2>/dev/null || true)"
    done
    kill "$pid" 2>/dev/null || true
    exit 1
fi
echo "warning window $window shown after $((SECONDS - started)) s: $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"
# The picture is taken once the screen has settled: two grabs in a row alike.
previous=
for _ in $(seq 1 40); do
    import -window root "$screenshot"
    current=$(md5sum <"$screenshot")
    [ "$current" = "$previous" ] && break
    previous=$current
    sleep 0.5
done
echo "screenshot: $screenshot"

# Xvfb has no window manager to activate the window; a key sent to it directly arrives.
xdotool key --window "$window" Return
status=0
for _ in $(seq 1 60); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the program did not end within 30 s of closing the warning"
    kill "$pid" 2>/dev/null || true
    exit 1
fi
wait "$pid" || status=$?
echo "exit code: $status"
failed=0
if [ "$status" -ne 255 ]; then
    echo "FAIL: expected exit code -1 (255), got $status"
    failed=1
fi
after=$(cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path ./users -prune -o -print | sort)
if [ "$before" != "$after" ]; then
    echo "FAIL: the refused run changed the drive:"
    diff <(echo "$before") <(echo "$after") || true
    failed=1
fi
exit "$failed"
