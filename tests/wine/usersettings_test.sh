#!/usr/bin/env bash
# Settings a user can always save: the demo screensaver in a read-only folder (a tmpfs remounted
# read-only: as root a chmod would not stop a write), with an administrator's Demo.ini beside it.
# The dialog reads that file while the user has none; its OK, which cannot write beside the
# program, writes %APPDATA%\Calmora\Demo.ini, and the next /c reads that one. Needs root (mount);
# skipped (exit 77) where mounting is refused.
# Usage: usersettings_test.sh BUILD_DIR PREFIX WINE_CHECK DEMO_DIR CALMORA
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh" "$1" "$2" "$3" "$4" usersettings
private_prefix

RO="$WORK/readonly"
mkdir -p "$RO"
unmount() { umount "$RO" 2>/dev/null || umount -l "$RO" 2>/dev/null || true; }
# A skipped run leaves no work folder behind, as a passed one.
trap 'status=$?; unmount; if [ $status -eq 77 ]; then cleanup 0; else cleanup $status; fi' EXIT
if ! mount -t tmpfs -o size=64m,mode=755 calmora-readonly "$RO" 2>/dev/null; then
  echo "SKIP: no tmpfs can be mounted here (not root, or not allowed)"
  exit 77
fi
cp "$BIN/Demo.scr" "$RO/"
printf '[Config]\r\nSpeed=45\r\n' >"$RO/Demo.ini"
if ! mount -o remount,ro "$RO" 2>/dev/null; then
  echo "SKIP: the tmpfs cannot be remounted read-only here"
  exit 77
fi
if touch "$RO/probe" 2>/dev/null; then fail "$RO can still be written"; fi

start_xvfb
DIALOG="Configuration"
state() { [ "$(field "$2" "$(control "$DIALOG" "$1")")" = "$3" ]; }
# The prefix's user folder of roaming application data, %APPDATA%.
roaming="$PREFIX/drive_c/users/$(id -un)/AppData/Roaming"
[ -d "$roaming" ] || roaming="$PREFIX/drive_c/users/$(id -un)/Application Data"
[ -d "$roaming" ] || fail "the prefix has no folder for %APPDATA%"
USERINI="$roaming/Calmora/Demo.ini"
rm -rf "$roaming/Calmora"

echo "== no file of the user's: the administrator's beside the program is read; OK writes the user's"
start_wine "$WORK/first.log" "$RO/Demo.scr" /c
wait_window "$DIALOG"
wait_for state 112 pos 3 || fail "the dialog does not show the speed of the file beside the program (45 %)"
click_control "$DIALOG" 117
wait_for state 117 checked 0 || fail "Sound did not uncheck"
click_control "$DIALOG" 120
code=$(wait_exit "$WORK/first.log") || fail "OK did not close the dialog (it could not save?)"
[ "$code" = 0 ] || fail "the dialog ended with $code"
[ -f "$USERINI" ] || fail "OK wrote no %APPDATA%\\Calmora\\Demo.ini"
got=$(tr -d '\r' <"$USERINI" | sed '/^$/d')
echo "$got"
[ "$got" = "$(printf '[Config]\nSpeed=45\nStretch=1\nProportional=0\nSound=0\nMonitors=1')" ] || fail "the user's file holds: $got"
[ "$(tr -d '\r' <"$RO/Demo.ini")" = "$(printf '[Config]\nSpeed=45')" ] || fail "the file beside the program changed"

echo "== the next /c reads the user's file"
start_wine "$WORK/second.log" "$RO/Demo.scr" /c
wait_window "$DIALOG"
wait_for state 112 pos 3 || fail "the dialog does not show the stored speed"
wait_for state 117 checked 0 || fail "the dialog did not read the user's file (Sound is checked)"
click_control "$DIALOG" 121
code=$(wait_exit "$WORK/second.log") || fail "Cancel did not close the dialog"
[ "$code" = 0 ] || fail "the dialog ended with $code"
echo "PASS"
