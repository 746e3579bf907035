#!/usr/bin/env bash
# Redraws the PNG sizes of the icon from its SVG (needs rsvg-convert, Debian
# package librsvg2-bin). The PNGs are kept in the repository, so neither the
# build nor the program needs an SVG renderer.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "${size}x${size}"
    rsvg-convert -w "$size" -h "$size" org.kestrow.Nimbrel.svg -o "${size}x${size}/org.kestrow.Nimbrel.png"
done
