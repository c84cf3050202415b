#!/usr/bin/env bash
# Draws the menu icon's PNG sizes from quorvel.svg with rsvg-convert (Debian: librsvg2-bin). The PNG
# files are committed; run this again only after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
for size in 48 256; do
  rsvg-convert --width "$size" --height "$size" --output "quorvel-$size.png" quorvel.svg
done
