#!/usr/bin/env bash
# The studio's finishing touches in headless Chromium (finish_test.js): a clean console on load,
# the title from the photo's file name, a preset undone in one step with the mask's history, the
# before/after key, the keyboard's reach, the work kept over a reload and forgotten on request, the
# first visit's steps, a file dropped anywhere, and a smaller copy offered for a large photo.
# Uses the playwright-core that browser_test.sh installs into PLAYWRIGHT_DIR (installed here too
# when missing). Exit 77 when Debian's chromium is missing.
# Usage: finish_test.sh CALMORA PLAYWRIGHT_DIR
set -euo pipefail
calmora=$1 playwright=$2
here=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d /tmp/calmora-finish-XXXXXX)
PIDS=()
fail() { echo "FAIL: $*"; exit 1; }
cleanup() {
  local status=$?
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ $status -eq 0 ]; then rm -rf "$WORK"; else echo "(work folder kept: $WORK)"; fi
}
trap cleanup EXIT
. "$here/../support/display.sh"
. "$here/../support/studio.sh"

[ -x /usr/bin/chromium ] || { echo "skip: Debian's chromium is not installed"; exit 77; }
need_playwright "$playwright"

# A lake photo named as a person names it, and one above 8 M pixels named as a camera does.
/usr/bin/convert -size 320x120 gradient:'#6080c0'-'#f0e0d0' \( -size 320x80 xc:'#204060' \) -append \
  -quality 95 "$WORK/quiet_lake-at-dawn.jpg"
/usr/bin/convert -size 4000x2100 gradient:'#6080c0'-'#204060' -quality 80 "$WORK/IMG_1234.jpg"

start_studio "$calmora"
node "$here/finish_test.js" "$playwright" "$STUDIO_URL" "$WORK"
