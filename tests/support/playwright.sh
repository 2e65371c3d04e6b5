# playwright-core from the npm registry at a pinned version, installed into DIR once, for the tests
# that drive Debian's headless chromium. Source after defining fail and WORK.
# install_playwright DIR
install_playwright() {
  local dir=$1 version=1.66.0 installed
  [ -x /usr/bin/chromium ] || fail "Debian's chromium is not installed (scripts/setup.sh installs it)"
  installed=$(node -p "require('$dir/node_modules/playwright-core/package.json').version" 2>/dev/null || true)
  if [ "$installed" != "$version" ]; then
    npm install --prefix "$dir" --no-audit --no-fund --no-save "playwright-core@$version" >"$WORK/npm.log" 2>&1 ||
      { cat "$WORK/npm.log"; fail "npm could not install playwright-core $version"; }
  fi
}
