#!/usr/bin/env bash
# Regenerates the screenshots in docs/screenshots/: the confirmation, the progress
# page and the completion page, in English and in Chinese, from headless demo runs,
# at 100 per cent and, in docs/screenshots/200/, at 200 per cent.
# Usage: take-screenshots.sh [SCALE...]   (default: 100 200)
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
scales=("$@")
[ ${#scales[@]} -gt 0 ] || scales=(100 200)
for scale in "${scales[@]}"; do
    out="$src/docs/screenshots"
    [ "$scale" = 100 ] || out="$out/$scale"
    mkdir -p "$out"
    for language in en zh; do
        work=$(mktemp -d /tmp/uninstall-shots-XXXXXX)
        bash "$src/scripts/demo.sh" --headless --no-build --language "$language" --scale "$scale" \
            --screenshots "$work" >"$work/demo.log" || { cat "$work/demo.log" >&2; exit 1; }
        for step in confirmation progress completed; do
            cp "$work"/*-"$step".png "$out/$language-$step.png"
        done
        rm -rf "$work"
    done
    echo "Screenshots at $scale per cent written to $out"
done
