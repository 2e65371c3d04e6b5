#!/bin/bash
# The demo's lake first (painted by code, nothing to fetch). Then fetches a few photographs of water (and two without) from Debian's plasma-workspace-wallpapers,
# installing nothing, into a cache outside the clone, and measures the selection tools on them.
# Skips (77) when the package cannot be downloaded.
set -euo pipefail
tool=$1
"$tool"
cache=${CALMORA_PHOTO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/calmora-test-photos}
photos=(EveningGlow DarkestHour summer_1am BytheWater Path Kite)
mkdir -p "$cache"
missing=0
for name in "${photos[@]}"; do [ -s "$cache/$name.jpg" ] || missing=1; done
if [ $missing = 1 ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    if ! (cd "$work" && timeout 300 apt-get download plasma-workspace-wallpapers >/dev/null 2>&1); then
        echo "plasma-workspace-wallpapers could not be downloaded: skipped"
        exit 77
    fi
    dpkg-deb -x "$work"/plasma-workspace-wallpapers_*.deb "$work/x"
    for name in "${photos[@]}"; do
        cp "$work/x/usr/share/wallpapers/$name/contents/images/2560x1600.jpg" "$cache/$name.jpg.part"
        mv "$cache/$name.jpg.part" "$cache/$name.jpg"
    done
fi
"$tool" "$cache"
