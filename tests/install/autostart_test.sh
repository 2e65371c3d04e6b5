#!/usr/bin/env bash
# `NAME --install --autostart` and `--uninstall` in a scratch home: the XDG autostart entries of the
# wallpaper and the idle watcher (in ~/.config/autostart, or $XDG_CONFIG_HOME/autostart), each
# starting the per-user copy with its switches, valid as desktop entries, with the sway exec lines
# printed; `--uninstall --autostart --wallpaper` removes that entry alone, a plain `--uninstall`
# the rest and the copy; usage errors and a folder that cannot be written change nothing.
# Usage: autostart_test.sh PLAYER CALMORA
set -euo pipefail
PLAYER=$1 CALMORA=$2
WORK=$(mktemp -d /tmp/calmora-autostart-XXXXXX)
trap 'status=$?; if [ $status -eq 0 ]; then rm -rf "$WORK"; else echo "(work folder kept: $WORK)"; fi' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/../support/scene.sh"
checkerboard_scene "$WORK/scene" "Autostart test scene"
mkdir -p "$WORK/dl"
"$CALMORA" pack "$WORK/scene/scene.ini" --player "$PLAYER" -o "$WORK/dl/lake" >/dev/null || fail "pack failed"

home="$WORK/home"
mkdir -p "$home"
copy="$home/.local/libexec/calmora/lake"
user() { env -i PATH=/usr/bin:/bin HOME="$home" "$@"; }

echo "== --install --autostart --wallpaper --idle 300: both entries, the copy, the sway lines"
user "$WORK/dl/lake" --install --autostart --wallpaper --idle 300 >"$WORK/out" 2>&1 || fail "install failed: $(cat "$WORK/out")"
cat "$WORK/out"
[ -x "$copy" ] || fail "no copy at $copy"
cmp -s "$copy" "$WORK/dl/lake" || fail "the copy differs from the program"
wallpaper="$home/.config/autostart/calmora-lake-wallpaper.desktop"
idle="$home/.config/autostart/calmora-lake-idle.desktop"
grep -qx "Exec=$copy --wallpaper" "$wallpaper" || fail "the wallpaper entry: $(cat "$wallpaper")"
grep -qx "Exec=$copy --idle 300" "$idle" || fail "the idle entry: $(cat "$idle")"
grep -qx "Name=Autostart test scene (wallpaper)" "$wallpaper" || fail "the wallpaper entry's name: $(cat "$wallpaper")"
grep -qx "NotShowIn=GNOME;" "$idle" || fail "the entry does not leave GNOME out"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$wallpaper" "$idle" || fail "the entries are not valid desktop entries"
fi
grep -qx "  exec $copy --wallpaper" "$WORK/out" || fail "no sway exec line for the wallpaper"
grep -qx "  exec $copy --idle 300" "$WORK/out" || fail "no sway exec line for the idle watcher"
[ ! -e "$home/.xscreensaver" ] || fail "it made ~/.xscreensaver"

echo "== \$XDG_CONFIG_HOME decides the folder"
user XDG_CONFIG_HOME="$WORK/config" "$WORK/dl/lake" --install --autostart --idle 60 >"$WORK/out" 2>&1 \
  || fail "install with XDG_CONFIG_HOME failed: $(cat "$WORK/out")"
grep -qx "Exec=$copy --idle 60" "$WORK/config/autostart/calmora-lake-idle.desktop" || fail "no idle entry in \$XDG_CONFIG_HOME"
[ ! -e "$WORK/config/autostart/calmora-lake-wallpaper.desktop" ] || fail "a wallpaper entry nobody asked for"
user XDG_CONFIG_HOME="$WORK/config" "$WORK/dl/lake" --uninstall --autostart >"$WORK/out" 2>&1 || fail "uninstall failed: $(cat "$WORK/out")"
[ -z "$(ls -A "$WORK/config/autostart")" ] || fail "entries left in \$XDG_CONFIG_HOME: $(ls "$WORK/config/autostart")"
# The other folder's entries still run the copy.
[ -x "$copy" ] || fail "the copy went while entries still run it"

echo "== usage errors change nothing"
before=$(cd "$home" && find . -type f | sort | xargs md5sum)
for form in "--install --autostart" "--install --autostart --system --wallpaper" "--autostart --wallpaper" \
            "--install --autostart --idle" "--install --autostart --wallpaper --speed 40" "--install --wallpaper"; do
  status=0
  user "$WORK/dl/lake" $form >"$WORK/out" 2>&1 || status=$?
  [ "$status" = 2 ] || fail "$form: exit $status, expected 2: $(cat "$WORK/out")"
done
[ "$(cd "$home" && find . -type f | sort | xargs md5sum)" = "$before" ] || fail "a usage error changed the home"

echo "== a folder that cannot be written is a clear error"
# Nobody, root included, makes a folder in /proc.
status=0
user XDG_CONFIG_HOME="/proc/calmora" "$WORK/dl/lake" --install --autostart --wallpaper >"$WORK/out" 2>&1 || status=$?
[ "$status" = 1 ] || fail "an unwritable folder: exit $status, expected 1: $(cat "$WORK/out")"
grep -q "/proc/calmora/autostart" "$WORK/out" || fail "the error does not name the folder: $(cat "$WORK/out")"

echo "== --uninstall --autostart --wallpaper removes that entry alone; --uninstall the rest and the copy"
user "$WORK/dl/lake" --uninstall --autostart --wallpaper >"$WORK/out" 2>&1 || fail "uninstall failed: $(cat "$WORK/out")"
[ ! -e "$wallpaper" ] || fail "the wallpaper entry is still there"
[ -e "$idle" ] || fail "the idle entry went too"
[ -x "$copy" ] || fail "the copy went while the idle entry runs it"
user "$WORK/dl/lake" --uninstall >"$WORK/out" 2>&1 || fail "a plain uninstall failed: $(cat "$WORK/out")"
cat "$WORK/out"
[ ! -e "$idle" ] || fail "a plain --uninstall left the idle entry"
[ ! -e "$copy" ] || fail "a plain --uninstall left the copy"
[ ! -e "$home/.local/libexec" ] || fail "the folders of the copy are left"
echo "autostart_test: 1 passed, 0 failed"
