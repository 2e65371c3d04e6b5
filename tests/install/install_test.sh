#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: every file where it belongs and nothing else, the
# manual pages render cleanly, the option file and the desktop entry name the installed hack,
# and the installed `calmora pack --linux` finds the installed player.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
WORK=$(mktemp -d /tmp/calmora-install-XXXXXX)
trap 'status=$?; if [ $status -eq 0 ]; then rm -rf "$WORK"; else echo "(work folder kept: $WORK)"; fi' EXIT
fail() { echo "FAIL: $*"; exit 1; }
P=$WORK/prefix

cmake --install "$BUILD" --prefix "$P" >"$WORK/install.log" || { cat "$WORK/install.log"; fail "cmake --install failed"; }

expected="bin/calmora
lib/calmora/calmora-player
lib/calmora/calmora-player.depends
libexec/xscreensaver/calmora-demo
share/applications/screensavers/calmora-demo.desktop
share/doc/calmora/changelog.gz
share/doc/calmora/copyright
share/man/man1/calmora.1.gz
share/man/man6/calmora-player.6.gz
share/xscreensaver/config/calmora-demo.xml"
if grep -q '^CALMORA_WINDOWS:BOOL=ON' "$BUILD/CMakeCache.txt"; then
  expected=$(printf '%s\nlib/calmora/calmora-i686.scr\nlib/calmora/calmora.scr' "$expected" | sort)
fi
if grep -q '^CALMORA_STUDIO:BOOL=ON' "$BUILD/CMakeCache.txt"; then
  # The page's modules: every file of apps/studio/page.
  modules=$(cd "$(dirname "$0")/../../apps/studio" && find page -type f | sed 's|^|share/calmora/studio/|')
  expected=$(printf '%s\n' "$expected" $modules share/calmora/studio/{index.html,studio.css,bench.html,bench.js,calmora-studio.js,calmora-studio.wasm,calmora-studio-simd.js,calmora-studio-simd.wasm} \
    share/calmora/studio/wallpaper/{template.html,calmora-wallpaper.js} | sort)
  # The loop video's muxer, which the build fetches with npm when it has npm.
  if [ -f "$BUILD/studio/vendor/mediabunny.min.mjs" ]; then
    expected=$(printf '%s\n' "$expected" share/calmora/studio/vendor/{mediabunny.min.mjs,LICENSE} | sort)
  fi
fi
actual=$(cd "$P" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || fail "installed files differ: $(diff <(echo "$expected") <(echo "$actual") || true)"
echo "the installed files are the expected $(echo "$actual" | wc -l)"

for program in bin/calmora lib/calmora/calmora-player libexec/xscreensaver/calmora-demo; do
  [ -x "$P/$program" ] || fail "$program is not executable"
done
for file in $(cd "$P" && find . -type f ! -path ./bin/\* ! -path ./lib/\* ! -path ./libexec/\*); do
  [ "$(stat -c %a "$P/$file")" = 644 ] || fail "$file has mode $(stat -c %a "$P/$file"), not 644"
done

echo "== the manual pages: the same as the programs print, and no troff warnings"
cmp <(gzip -dc "$P/share/man/man1/calmora.1.gz") <("$P/bin/calmora" --manual) || fail "calmora.1.gz is not calmora --manual"
cmp <(gzip -dc "$P/share/man/man6/calmora-player.6.gz") <("$P/lib/calmora/calmora-player" --manual) ||
  fail "calmora-player.6.gz is not calmora-player --manual"
for page in share/man/man1/calmora.1.gz share/man/man6/calmora-player.6.gz; do
  warnings=$(gzip -dc "$P/$page" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$page: $warnings"
  gzip -dc "$P/$page" | groff -man -Tutf8 -P-cbou 2>/dev/null | grep -q 'NAME' || fail "$page renders no NAME section"
done
gzip -dc "$P/share/man/man1/calmora.1.gz" | grep -q -- '\\-\\-linux' || fail "calmora(1) does not list pack --linux"
gzip -dc "$P/share/man/man6/calmora-player.6.gz" | grep -q -- '\\-\\-speed' || fail "calmora-player(6) does not list --speed"

echo "== the option file and the desktop entry"
cmp "$P/share/xscreensaver/config/calmora-demo.xml" <("$P/libexec/xscreensaver/calmora-demo" --xscreensaver-xml calmora-demo) ||
  fail "the option file is not what the hack prints"
python3 -c 'import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot(); assert r.get("name") == "calmora-demo", r.get("name")' \
  "$P/share/xscreensaver/config/calmora-demo.xml" || fail "the option file is no XScreenSaver option file of calmora-demo"
desktop=$P/share/applications/screensavers/calmora-demo.desktop
hack=$P/libexec/xscreensaver/calmora-demo
[ "$(head -1 "$desktop")" = "[Desktop Entry]" ] || fail "the desktop entry has no [Desktop Entry] group"
for line in "TryExec=$hack" "Exec=$hack --root" "NoDisplay=true" "Type=Application" "Categories=Screensaver;"; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry lacks '$line'"
done
grep -q '^Name=.' "$desktop" && grep -q '^Comment=.' "$desktop" || fail "the desktop entry lacks Name or Comment"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop" || fail "desktop-file-validate"; fi

if grep -q '^CALMORA_STUDIO:BOOL=ON' "$BUILD/CMakeCache.txt"; then
  echo "== the installed calmora studio serves the installed page"
  PIDS=()
  trap 'status=$?; for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done; if [ $status -eq 0 ]; then rm -rf "$WORK"; else echo "(work folder kept: $WORK)"; fi' EXIT
  here=$(cd "$(dirname "$0")" && pwd)
  . "$here/../support/display.sh"
  . "$here/../support/studio.sh"
  start_studio "$P/bin/calmora"
  fetch "${STUDIO_URL}calmora-studio.wasm" "$WORK/served.wasm" || fail "no module at $STUDIO_URL"
  cmp "$WORK/served.wasm" "$P/share/calmora/studio/calmora-studio.wasm" || fail "the served module is not the installed one"
  fetch "${STUDIO_URL}players/calmora-player" "$WORK/served-player" || fail "no player at ${STUDIO_URL}players/"
  cmp "$WORK/served-player" "$P/lib/calmora/calmora-player" || fail "the served player is not the installed one"
fi

echo "== the installed tool packs onto the installed player"
"$P/bin/calmora" demo-scene "$WORK/demo" >/dev/null
"$P/bin/calmora" pack "$WORK/demo/scene.ini" --linux -o "$WORK/lake" || fail "pack --linux failed"
size=$(stat -c %s "$P/lib/calmora/calmora-player")
cmp -n "$size" "$WORK/lake" "$P/lib/calmora/calmora-player" || fail "pack --linux did not start from the installed player"
[ -x "$WORK/lake" ] || fail "the packed player is not executable"
"$P/bin/calmora" info "$WORK/lake" | grep -q '"Loaded": *true' || fail "the packed player carries no scene"
if grep -q '^CALMORA_STUDIO:BOOL=ON' "$BUILD/CMakeCache.txt"; then
  "$P/bin/calmora" web "$WORK/demo/scene.ini" -o "$WORK/web.zip" || fail "the installed tool makes no web wallpaper"
  python3 -m zipfile -l "$WORK/web.zip" | grep -q 'index.html' || fail "the installed tool's web wallpaper has no page"
fi
"$P/bin/calmora" info "$hack" | grep -q '"Loaded": *true' || fail "the installed demo hack carries no scene"
"$P/bin/calmora" pack "$WORK/demo/scene.ini" -o "$WORK/bare" && cmp -s "$WORK/bare" "$WORK/lake" && fail "a pack without a player wrote a player"
set +e
"$P/bin/calmora" pack "$WORK/demo/scene.ini" --linux --player "$WORK/lake" -o "$WORK/x" 2>/dev/null; code=$?
set -e
[ $code -eq 2 ] || fail "--linux with --player exited $code, not 2"
mv "$P/lib/calmora/calmora-player" "$WORK/moved"
set +e
"$P/bin/calmora" pack "$WORK/demo/scene.ini" --linux -o "$WORK/y" 2>"$WORK/err"; code=$?
set -e
[ $code -eq 1 ] && grep -q 'no installed player' "$WORK/err" || fail "without an installed player: exit $code, $(cat "$WORK/err")"

echo "install_test: 1 passed, 0 failed"
