#!/usr/bin/env bash
# Checks a Windows deploy folder by its PE headers, as a bare Windows machine would
# meet it:
#   - every executable and library is built for ARCH (i386 or x86-64 machine code);
#   - Uninstall.exe is a GUI-subsystem program carrying the icon group IDI_ICON1 and
#     the manifest (resource types 14 and 24), and the manifest asks for asInvoker;
#   - every library that any of them imports is a library of Windows itself or lies
#     in the folder, so nothing is missing and nothing comes from elsewhere;
#   - our own files (VexiloControl.dll, rcc/guiresource.rcc, the catalogues) are there.
#
#   check-deploy.sh DEPLOY-DIR i686|x86_64 OBJDUMP
set -euo pipefail

deploy=$1
arch=$2
objdump=$3

case "$arch" in
    i686) format=pei-i386 ;;
    x86_64) format=pei-x86-64 ;;
    *)
        echo "unknown architecture $arch" >&2
        exit 2
        ;;
esac

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The libraries every Windows installation has; anything else must be deployed.
system_dlls=" advapi32.dll comdlg32.dll crypt32.dll d3d9.dll d3d11.dll dwmapi.dll dwrite.dll dxgi.dll
 gdi32.dll imm32.dll kernel32.dll msvcrt.dll mpr.dll netapi32.dll ole32.dll oleaut32.dll
 rpcrt4.dll setupapi.dll shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll
 winmm.dll ws2_32.dll wtsapi32.dll "

for file in Uninstall.exe VexiloControl.dll rcc/guiresource.rcc; do
    [ -f "$deploy/$file" ] || fail "$file is missing"
done
ls "$deploy"/translations/*_en.qm "$deploy"/translations/*_zh.qm >/dev/null 2>&1 ||
    fail "the English or Chinese catalogues are missing from translations/"

mapfile -t binaries < <(cd "$deploy" && find . -type f \( -iname '*.exe' -o -iname '*.dll' \) | sed 's|^\./||' | sort)
[ ${#binaries[@]} -gt 0 ] || fail "no executables or libraries in $deploy"

declare -A present=()
for binary in "${binaries[@]}"; do
    case "$binary" in
        */*) ;;
        *) present[${binary,,}]=1 ;;
    esac
done

for binary in "${binaries[@]}"; do
    headers=$("$objdump" -p "$deploy/$binary")
    grep -q "file format $format\$" <<<"$headers" ||
        fail "$binary is not $format: $(grep -m1 'file format' <<<"$headers")"
    while read -r dll; do
        name=${dll,,}
        if [[ "$system_dlls" != *" $name "* && -z "${present[$name]:-}" ]]; then
            fail "$binary imports $dll, which is neither a Windows library nor in the folder"
        fi
    done < <(sed -n 's/^\tDLL Name: //p' <<<"$headers")
done

headers=$("$objdump" -p "$deploy/Uninstall.exe")
grep -qE '^Subsystem[[:space:]]+00000002[[:space:]]+\(Windows GUI\)' <<<"$headers" ||
    fail "Uninstall.exe is not a GUI-subsystem program: $(grep -m1 '^Subsystem' <<<"$headers")"
types=$(grep -E '^[0-9a-f]+ {3}Entry: ID: ' <<<"$headers" | sed 's/.*ID: \(0x[0-9a-f]*\),.*/\1/')
grep -qx 0x00000e <<<"$types" || fail "Uninstall.exe has no icon group (resource type 14)"
grep -qx 0x000018 <<<"$types" || fail "Uninstall.exe has no manifest (resource type 24)"
grep -qE 'Entry: name: .*: IDI_ICON1,' <<<"$headers" || fail "Uninstall.exe has no resource named IDI_ICON1"
# The manifest's text lies in the file as it was written.
grep -q 'level="asInvoker"' "$deploy/Uninstall.exe" || fail "the manifest of Uninstall.exe does not ask for asInvoker"

echo "checked ${#binaries[@]} executables and libraries in $deploy:"
printf '  %s\n' "${binaries[@]}"
if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
