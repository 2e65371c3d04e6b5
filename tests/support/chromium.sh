# The start of a test that drives headless chromium (source it with here, WORK and playwright set):
# WORK emptied and made the current folder, failures counted (tests/tool/checks.sh), playwright-core
# installed into playwright, `calmora studio` at hand (start_studio), and what the test started
# stopped when it exits.
PIDS=()
trap 'for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
rm -rf "$WORK"
mkdir -p "$WORK"
cd "$WORK"
source "$here/../tool/checks.sh"
source "$here/../support/display.sh"
source "$here/../support/studio.sh"
[ -x /usr/bin/chromium ] || fail "Debian's chromium is not installed (scripts/setup.sh installs it)"
need_playwright "$playwright"
