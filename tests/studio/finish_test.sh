#!/usr/bin/env bash
# The studio's finishing touches in headless Chromium (finish_test.js): a clean console on load,
# the title from the photo's file name, a preset undone in one step with the mask's history, the
# before/after key, the keyboard's reach, the work kept over a reload and forgotten on request, the
# first visit's steps, a file dropped anywhere, and a smaller copy offered for a large photo.
# Uses the playwright-core that browser_test.sh installs into PLAYWRIGHT_DIR (installed here too
# when missing).
# Usage: finish_test.sh CALMORA PLAYWRIGHT_DIR
set -euo pipefail
calmora=$1 playwright=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/browser_start.sh"
browser_start finish "$playwright"

# A lake photo named as a person names it, and one above 8 M pixels named as a camera does.
/usr/bin/convert -size 320x120 gradient:'#6080c0'-'#f0e0d0' \( -size 320x80 xc:'#204060' \) -append \
  -quality 95 "$WORK/quiet_lake-at-dawn.jpg"
/usr/bin/convert -size 4000x2100 gradient:'#6080c0'-'#204060' -quality 80 "$WORK/IMG_1234.jpg"

start_studio "$calmora"
node "$here/finish_test.js" "$playwright" "$STUDIO_URL" "$WORK"
