#!/usr/bin/env bash
# Makes the Wine prefix that the Wine tests of this build share (the first creation takes a
# while, so it is made once and reused), and sets it up for tests: a virtual desktop of 1024x768
# (no window manager is needed to show, focus and close windows, and hiding a window does not
# wait for one), and no crash dialog. Usage: prefix.sh PREFIX
set -euo pipefail
PREFIX=$1
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
fail() { echo "FAIL: $*"; exit 1; }
[ -x "$WINE" ] || fail "$WINE is missing (the wine64 package)"
command -v Xvfb >/dev/null || fail "Xvfb is missing (the xvfb package)"

mkdir -p "$(dirname "$PREFIX")"
export WINEPREFIX="$PREFIX"
export WINEDEBUG=-all
# No downloads of Mono or Gecko: the tests need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="$(dirname "$PREFIX")/prefix-home"
mkdir -p "$HOME"

WORK=$(mktemp -d "$(dirname "$PREFIX")/prefix-setup.XXXXXX")
PIDS=()
trap '"$WINESERVER" -k 2>/dev/null || true; kill "${PIDS[@]}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$WORK"' EXIT
. "$(dirname "$0")/../support/display.sh"
start_xvfb

start=$(date +%s)
if [ ! -f "$PREFIX/system.reg" ] || [ ! -f "$PREFIX/.calmora-ready" ]; then
  rm -rf "$PREFIX"
  "$WINE" wineboot -i >"$WORK/wineboot.log" 2>&1 || { cat "$WORK/wineboot.log"; fail "wineboot failed"; }
  "$WINESERVER" -w
  "$WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  "$WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  "$WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  "$WINESERVER" -w
  touch "$PREFIX/.calmora-ready"
  echo "made the Wine prefix $PREFIX in $(( $(date +%s) - start )) s"
else
  echo "reusing the Wine prefix $PREFIX"
fi
