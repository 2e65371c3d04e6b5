#!/usr/bin/env bash
# Remakes docs/demo.gif, the frame of the demo shown at the top of README.md: the first frame of
# the packed demo scene as `calmora render` draws it, written by Calmora's own GIF writer.
# Usage: scripts/readme-frame.sh [BUILD_DIR]   (default: build; the demo must be built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
[ -f "$build/demo/Demo.qvp" ] || { echo "readme-frame: build the demo first ($build/demo/Demo.qvp is missing)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/calmora" render "$build/demo/Demo.qvp" -o "$work/frames" --frames 1 --gif "$work/demo.gif"
mkdir -p "$root/docs"
mv "$work/demo.gif" "$root/docs/demo.gif"
echo "wrote $root/docs/demo.gif ($(stat -c %s "$root/docs/demo.gif") bytes)"
