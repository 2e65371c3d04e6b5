#!/usr/bin/env bash
# The studio's selection helpers in headless Chromium, once each, from the keyboard where a person
# would use it: "Find water" on the demo scene and its undo, "Grow" by a typed distance, the brush
# keeping to a shore while Shift is held, and "nothing found" on a photo without water. (What the
# tools take is measured natively by photo_selection; this checks the page drives them.)
# Usage: selecting_test.sh CALMORA DEMO_DIR PLAYWRIGHT_DIR
set -euo pipefail
calmora=$1 demo=$2 playwright=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/browser_start.sh"
browser_start selecting "$playwright"
# A photo without water: a sky's gradient.
/usr/bin/convert -size 320x200 gradient:'#6080c0'-'#f0e0d0' -quality 95 "$WORK/sky.jpg"
# A shore: water left of column 160, sand right of it.
/usr/bin/convert -size 320x200 xc:'#204070' -fill '#d8c090' -draw 'rectangle 160,0 319,199' "$WORK/shore.png"

start_studio "$calmora"
node "$here/selecting_test.js" "$playwright" "$STUDIO_URL" "$demo" "$WORK"
