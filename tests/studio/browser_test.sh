#!/usr/bin/env bash
# Calmora Studio in headless Chromium (Debian's chromium, driven by playwright-core from the npm
# registry, installed into the build tree at a pinned version): served by `calmora studio
# --no-open`, the demo scene opened and animated, a bad file refused, a photo opened.
# Usage: browser_test.sh CALMORA DEMO_DIR PLAYWRIGHT_DIR
set -euo pipefail
calmora=$1 demo=$2 playwright=$3
here=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d /tmp/calmora-studio-XXXXXX)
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

[ -x /usr/bin/chromium ] || fail "Debian's chromium is not installed (scripts/setup.sh installs it)"
version=1.66.0
installed=$(node -p "require('$playwright/node_modules/playwright-core/package.json').version" 2>/dev/null || true)
if [ "$installed" != "$version" ]; then
  npm install --prefix "$playwright" --no-audit --no-fund --no-save "playwright-core@$version" >"$WORK/npm.log" 2>&1 ||
    { cat "$WORK/npm.log"; fail "npm could not install playwright-core $version"; }
fi

start_studio "$calmora"
node "$here/browser_test.js" "$playwright" "$STUDIO_URL" "$demo" "$WORK"
if [ -n "${CALMORA_STUDIO_SHOTS:-}" ]; then cp "$WORK"/*.png "$CALMORA_STUDIO_SHOTS"/; fi
