# Starting `calmora studio` for a test; source after display.sh (it uses wait_for, fail, WORK
# and PIDS). start_studio CALMORA: serves on a free port without a browser and sets STUDIO_URL.
studio_url() { sed -n 's|^calmora: Calmora Studio is at \(http://127\.0\.0\.1:[0-9]*/\) .*|\1|p' "$WORK/studio.log"; }
has_studio_url() { [ -n "$(studio_url)" ]; }
start_studio() {
  "$1" studio --no-open --port 0 2>"$WORK/studio.log" &
  PIDS+=($!)
  wait_for has_studio_url || fail "calmora studio did not start: $(cat "$WORK/studio.log")"
  STUDIO_URL=$(studio_url)
}
# fetch URL FILE: the body of a GET, or failure on any HTTP error.
fetch() { python3 -c 'import sys, urllib.request; open(sys.argv[2], "wb").write(urllib.request.urlopen(sys.argv[1], timeout=60).read())' "$1" "$2"; }
# need_playwright DIR: playwright-core at the pinned version in DIR (npm's registry), installed
# there when missing; its log in WORK/npm.log.
need_playwright() {
  local version=1.66.0 installed
  installed=$(node -p "require('$1/node_modules/playwright-core/package.json').version" 2>/dev/null || true)
  [ "$installed" = "$version" ] && return 0
  npm install --prefix "$1" --no-audit --no-fund --no-save "playwright-core@$version" >"$WORK/npm.log" 2>&1 ||
    { cat "$WORK/npm.log"; fail "npm could not install playwright-core $version"; }
}
