#!/usr/bin/env bash
# `NAME --install` and `NAME --uninstall` of a packed player, run by an unprivileged user: the
# copy in ~/.local/libexec/calmora, its line added to the programs: list of ~/.xscreensaver with
# every other line kept, the real XScreenSaver daemon running it once told to read the list again,
# and --uninstall giving back the file as it was. Without ~/.xscreensaver none is made; a file
# that cannot be read or a home that cannot be written is a clear error that changes nothing. As
# root, `--install --system` puts the hack, its option file and its desktop entry where Debian's
# XScreenSaver finds them, and `--uninstall --system` takes them away.
# Usage: user_install_test.sh PLAYER CALMORA HELPER
PLAYER=$1 CALMORA=$2 HELPER=$3
. "$(dirname "$0")/common.sh"
need xscreensaver xscreensaver-command
start_xvfb 1280x800
make_scene "$WORK/scene"
mkdir -p "$WORK/dl"
pack_scene "$WORK/scene" "$WORK/dl/lake"
chmod 755 "$WORK/dl" "$WORK/dl/lake"
title="X11 test scene"

home="$WORK/home"
run="$WORK/userrun"
mkdir -p "$home" "$run"
as_user "$home" "$run"
chmod 755 "$home"
hack="$home/.local/libexec/calmora/lake"
config="$home/.xscreensaver"
entry="\"$title\"  $hack --root"

echo "== no ~/.xscreensaver: the program is installed, no file is made, the line to add is printed"
as "$WORK/dl/lake" --install >"$WORK/out" 2>&1 || fail "--install failed: $(cat "$WORK/out")"
cat "$WORK/out"
[ -x "$hack" ] && cmp -s "$hack" "$WORK/dl/lake" || fail "the program was not copied to $hack"
[ ! -e "$config" ] || fail "--install made $config"
grep -qF "$entry" "$WORK/out" || fail "--install did not print the line to add"
as "$WORK/dl/lake" --uninstall >"$WORK/out" 2>&1 || fail "--uninstall failed: $(cat "$WORK/out")"
[ ! -e "$hack" ] && [ ! -e "$home/.local/libexec" ] || fail "--uninstall left $(find "$home/.local")"
[ ! -e "$config" ] || fail "--uninstall made $config"

echo "== a programs: list as XScreenSaver writes it: our line added, every other line kept"
cat >"$config" <<'CONF'
# XScreenSaver Preferences File
# Written by xscreensaver-settings 6.06 for calmora-x11.

timeout:	0:30:00
cycle:		0:10:00
lock:		False
splash:		False
fade:		False
unfade:		False
mode:		one
selected:	0

programs:								      \
				ripples --root				    \n\
				swirl --root				    \n\
								      


pointerHysteresis:	10
CONF
[ "$(id -u)" -eq 0 ] && chown "$USER_NAME" "$config"
chmod 640 "$config"
cp "$config" "$WORK/original"

start_xscreensaver_daemon

as "$WORK/dl/lake" --install >"$WORK/out" 2>&1 || fail "--install failed: $(cat "$WORK/out")"
cat "$WORK/out"
grep -qF "xscreensaver-command -restart" "$WORK/out" || fail "--install did not say to restart the running daemon"
grep -c -F "$hack" "$config" | grep -qx 1 || fail "the list does not hold the program once: $(cat "$config")"
grep -qF "$entry" "$config" || fail "the line in $config is not '$entry'"
grep -vF "$hack" "$config" | cmp -s - "$WORK/original" || fail "other lines changed: $(diff "$WORK/original" "$config")"
[ "$(stat -c %a "$config")" = 640 ] || fail "the mode of $config changed to $(stat -c %a "$config")"
[ "$(stat -c %a "$hack")" = 755 ] || fail "$hack has mode $(stat -c %a "$hack")"
cp "$config" "$WORK/installed"
as "$WORK/dl/lake" --install >"$WORK/out" 2>&1 || fail "a second --install failed: $(cat "$WORK/out")"
cmp -s "$config" "$WORK/installed" || fail "a second --install changed $config"
grep -q "has it already" "$WORK/out" || fail "a second --install did not say that the list has it"

echo "== the running daemon, asked for the third program of the list, runs ours"
# XScreenSaver 6 reads the list afresh each time it blanks (its display part starts then); the
# -restart that --install advises is for older daemons, which read it once.
hack_pid() { pgrep -f "^$hack --root" || true; }
hack_running() { [ -n "$(hack_pid)" ]; }
as xscreensaver-command -select 3 >/dev/null 2>&1 || true
if ! wait_for hack_running; then
  as xscreensaver-command -select 3 >/dev/null 2>&1 || true
  wait_for hack_running || fail "the daemon did not run $hack: $(tail -5 "$WORK/xscreensaver.log")"
fi
pid=$(hack_pid)
echo "hack running as pid $pid: $(tr '\0' ' ' < /proc/"$pid"/cmdline)"
hack_extracted() { ls -A "$run/calmora" 2>/dev/null | grep -qv '\.lock$'; }
wait_for hack_extracted || fail "the hack extracted nothing"
motion "$HELPER" 0 400 1280 800 0 || fail "the screen does not show the animated scene: inside=$INSIDE outside=$OUTSIDE"
echo "selected: inside=$INSIDE outside=$OUTSIDE"
[ "$INSIDE" -gt 0 ] || fail "the screen does not show the animated scene"
as xscreensaver-command -deactivate >/dev/null 2>&1
wait_for dead "$pid" || fail "-deactivate did not end the hack"

echo "== --uninstall (by the installed copy itself): the file as it was, the program gone"
as "$hack" --uninstall >"$WORK/out" 2>&1 || fail "--uninstall failed: $(cat "$WORK/out")"
cat "$WORK/out"
cmp -s "$config" "$WORK/original" || fail "--uninstall did not give back the file: $(diff "$WORK/original" "$config")"
[ ! -e "$hack" ] && [ ! -e "$home/.local/libexec" ] || fail "--uninstall left $(find "$home/.local")"
as xscreensaver-command -exit >/dev/null 2>&1 || true

echo "== a list that cannot be read, a home that cannot be written: an error, nothing changed"
expect_failure() {  # expect_failure WORDS: --install fails, says WORDS, installs nothing
  local code=0
  as "$WORK/dl/lake" --install >"$WORK/out" 2>&1 || code=$?
  [ $code -eq 1 ] || fail "--install exited $code, not 1: $(cat "$WORK/out")"
  grep -qF "$1" "$WORK/out" || fail "the error does not say '$1': $(cat "$WORK/out")"
  echo "$(head -1 "$WORK/out")"
  [ ! -e "$hack" ] || fail "a failed --install left $hack"
  cmp -s "$config" "$WORK/original" || fail "a failed --install changed $config"
}
chmod 000 "$config"
expect_failure "cannot read $config"
chmod 640 "$config"
rm -rf "$home/.local"
chmod 555 "$home"
expect_failure "cannot make the folder $home/.local"
chmod 755 "$home"
code=0
as "$WORK/dl/lake" --install --system >"$WORK/out" 2>&1 || code=$?
[ $code -eq 1 ] && grep -q "needs root" "$WORK/out" || fail "--install --system as a user: $code, $(cat "$WORK/out")"

if [ "$(id -u)" -eq 0 ]; then
  echo "== as root: --install --system and --uninstall --system"
  name="calmora-test-$$"
  cp "$WORK/dl/lake" "$WORK/dl/$name"
  files=("/usr/libexec/xscreensaver/$name" "/usr/share/xscreensaver/config/$name.xml"
         "/usr/share/applications/screensavers/$name.desktop")
  remove_system() { rm -f "${files[@]}"; }
  trap 'status=$?; remove_system; cleanup $status' EXIT
  "$WORK/dl/$name" --install --system >"$WORK/out" 2>&1 || fail "--install --system failed: $(cat "$WORK/out")"
  cat "$WORK/out"
  [ "$(stat -c %a "${files[0]}")" = 755 ] && cmp -s "${files[0]}" "$WORK/dl/lake" || fail "the hack is not installed"
  [ "$(stat -c %a "${files[1]}")$(stat -c %a "${files[2]}")" = 644644 ] || fail "the option file or desktop entry is not 644"
  cmp "${files[1]}" <("$WORK/dl/lake" --xscreensaver-xml "$name") || fail "the option file is not the player's own"
  cmp "${files[2]}" <("$WORK/dl/lake" --desktop-entry "${files[0]}") || fail "the desktop entry is not the player's own"
  python3 -c 'import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot(); assert (r.get("name"), r.get("_label")) == (sys.argv[2], sys.argv[3]), r.attrib' \
    "${files[1]}" "$name" "$title" || fail "the option file does not name $name and its title"
  grep -qxF "TryExec=${files[0]}" "${files[2]}" && grep -qxF "Name=$title" "${files[2]}" || fail "the desktop entry: $(cat "${files[2]}")"
  grep -qF "\"$title\"  $name --root" "$WORK/out" || fail "--install --system did not print the line each user adds"
  "$WORK/dl/$name" --uninstall --system >"$WORK/out" 2>&1 || fail "--uninstall --system failed: $(cat "$WORK/out")"
  for f in "${files[@]}"; do [ ! -e "$f" ] || fail "--uninstall --system left $f"; done
fi
echo "user_install_test: 1 passed, 0 failed"
