#!/usr/bin/env bash
# Checks a Windows deploy folder by its PE headers, as a bare Windows machine would
# meet it:
#   - every executable and library is built for ARCH (i386 or x86-64 machine code);
#   - Uninstall.exe is a GUI-subsystem program carrying the icon group IDI_ICON1 and
#     the manifest (resource types 14 and 24), and the manifest asks for asInvoker;
#   - every library that any of them imports is a library of Windows itself or lies
#     in the folder, so nothing is missing and nothing comes from elsewhere;
#   - our own files (VexiloControl.dll, rcc/guiresource.rcc, the catalogues) are there;
#   - the removal finisher FinishRemoval.exe is there and imports libraries of Windows
#     only, since it runs from the temporary folder while the product's folder goes.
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
declare -A system_dll=()
for name in advapi32 comdlg32 crypt32 d3d9 d3d11 dwmapi dwrite dxgi gdi32 imm32 kernel32 msvcrt \
    mpr netapi32 ntdll ole32 oleaut32 rpcrt4 setupapi shell32 shlwapi user32 userenv uxtheme version \
    winmm ws2_32 wtsapi32; do
    system_dll[$name.dll]=1
done

for file in Uninstall.exe FinishRemoval.exe VexiloControl.dll rcc/guiresource.rcc; do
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
        if [ -z "${system_dll[$name]:-}" ] && [ -z "${present[$name]:-}" ]; then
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

if [ -f "$deploy/FinishRemoval.exe" ]; then
    while read -r dll; do
        [ -n "${system_dll[${dll,,}]:-}" ] ||
            fail "FinishRemoval.exe imports $dll, which is not a library of Windows"
    done < <("$objdump" -p "$deploy/FinishRemoval.exe" | sed -n 's/^\tDLL Name: //p')
fi

echo "checked ${#binaries[@]} executables and libraries in $deploy:"
printf '  %s\n' "${binaries[@]}"
if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
