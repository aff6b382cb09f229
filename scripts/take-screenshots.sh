#!/usr/bin/env bash
# Regenerates the screenshots in docs/screenshots/: the confirmation, the progress
# page and the completion page, in English and in Chinese, from headless demo runs,
# at 100 per cent and, in docs/screenshots/200/, at 200 per cent; with "windows" the
# Windows program's under Wine, in docs/screenshots/windows/ (scripts/demo.sh --windows).
# Usage: take-screenshots.sh [SCALE|windows...]   (default: 100 200)
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
scales=("$@")
[ ${#scales[@]} -gt 0 ] || scales=(100 200)
for scale in "${scales[@]}"; do
    out="$src/docs/screenshots"
    [ "$scale" = 100 ] || out="$out/$scale"
    mkdir -p "$out"
    options=(--scale "$scale")
    [ "$scale" = windows ] && options=(--windows)
    for language in en zh; do
        work=$(mktemp -d /tmp/uninstall-shots-XXXXXX)
        bash "$src/scripts/demo.sh" --headless --no-build --language "$language" "${options[@]}" \
            --screenshots "$work" >"$work/demo.log" || { cat "$work/demo.log" >&2; exit 1; }
        for step in confirmation progress completed; do
            cp "$work"/*-"$step".png "$out/$language-$step.png"
        done
        rm -rf "$work"
    done
    echo "Screenshots ($scale) written to $out"
done
