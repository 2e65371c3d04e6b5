# The start of a studio test in headless Chromium that works in a temporary folder of its own:
# WORK (/tmp/calmora-NAME-..., kept when the test fails), fail, the processes in PIDS stopped on
# exit, `calmora studio` at hand (start_studio) and playwright-core installed into PLAYWRIGHT.
# browser_start NAME PLAYWRIGHT (source this file with `here` set to the test's folder first)
. "$here/../support/display.sh"
. "$here/../support/studio.sh"
fail() { echo "FAIL: $*"; exit 1; }
browser_start_cleanup() {
  local status=$?
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ $status -eq 0 ]; then rm -rf "$WORK"; else echo "(work folder kept: $WORK)"; fi
}
browser_start() {
  WORK=$(mktemp -d "/tmp/calmora-$1-XXXXXX")
  PIDS=()
  trap browser_start_cleanup EXIT
  [ -x /usr/bin/chromium ] || fail "Debian's chromium is not installed (scripts/setup.sh installs it)"
  need_playwright "$2"
}
