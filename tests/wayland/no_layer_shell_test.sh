#!/usr/bin/env bash
# A Wayland compositor without layer-shell (weston, as GNOME): --wallpaper and --idle say so in one line,
# naming what works there, exit 1 and leave nothing running and no file behind.
# Usage: no_layer_shell_test.sh PLAYER CALMORA HELPER
PLAYER=$1 CALMORA=$2 HELPER=$3
. "$(dirname "$0")/common.sh"
need weston
make_scene Lake
"${AS_USER[@]}" "${USER_ENV[@]}" weston --backend=headless-backend.so --socket=wayland-calmora --no-config \
  >"$WORK/weston.log" 2>&1 &
PIDS+=($!)
export WAYLAND_DISPLAY=wayland-calmora
wait_for test -S "$RUN/wayland-calmora" || fail "weston did not start: $(tail -5 "$WORK/weston.log")"

for form in "--wallpaper" "--idle 2"; do
  status=0
  as timeout 60 "$HOME_DIR/Lake" $form >"$WORK/out.log" 2>"$WORK/err.log" || status=$?
  echo "$form: exit $status: $(cat "$WORK/err.log")"
  [ "$status" = 1 ] || fail "$form: exit $status, expected 1"
  [ "$(wc -l <"$WORK/err.log")" = 1 ] || fail "$form: not one line: $(cat "$WORK/err.log")"
  grep -q "layer-shell" "$WORK/err.log" || fail "$form: the message does not name what is missing"
  grep -q -- "--fullscreen" "$WORK/err.log" || fail "$form: the message does not name what works there"
  [ ! -s "$WORK/out.log" ] || fail "$form: wrote to stdout: $(cat "$WORK/out.log")"
  ! pgrep -u "$(stat -c %u "$RUN")" -f "$HOME_DIR/Lake" >/dev/null || fail "$form: a player still runs"
  [ -z "$(temp_files)" ] || fail "$form: temporary files left: $(temp_files)"
done
echo "no_layer_shell_test: 1 passed, 0 failed"
