#!/usr/bin/env bash
# Draws the application icon's PNG sizes from assets/icons/kinetra.svg. The
# PNGs are committed; run this after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --icons
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" assets/icons/kinetra.svg --output "assets/icons/kinetra-$size.png"
done
