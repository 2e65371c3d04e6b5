#!/usr/bin/env bash
# Nothing on stderr when nothing is wrong: each form of the player runs under Xvfb on a machine
# without a sound device (no SDL_AUDIODRIVER, a HOME without .asoundrc) and ends the way a user
# ends it; what ALSA, SDL and GTK say then is the player's log, written only with --verbose.
# -fps prints its figures and nothing else.
# Usage: quiet_test.sh PLAYER CALMORA HELPER
PLAYER=$1 CALMORA=$2 HELPER=$3
. "$(dirname "$0")/common.sh"
unset SDL_AUDIODRIVER
export HOME="$WORK/home"
mkdir -p "$HOME"
start_xvfb 1024x768
# The scene has a sound, so that each form opens the audio and meets the missing device.
make_tone_scene "$WORK/scene" "$WORK/Lake.scr"
cp "$WORK/Lake.scr" "$WORK/lake"   # any other name: the program form

# Starts the player with its output in $WORK/NAME.out and $WORK/NAME.err; sets PID.
start() {  # start NAME PROGRAM [ARG...]
  local name=$1; shift
  "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
  PID=$!; PIDS+=($PID)
}
show_window() { xdotool search --name "X11 test scene" | head -1; }
# The show is past its start (the audio opened or given up) once its water moves.
wait_for_show() {  # wait_for_show NAME X0 Y0 X1 Y1
  wait_for show_window >/dev/null || fail "$1: no show window: $(cat "$WORK/$1.err")"
  motion "$HELPER" "$2" "$3" "$4" "$5" 0 || fail "$1: the water does not move, or more than the water: inside=$INSIDE outside=$OUTSIDE"
  [ "$INSIDE" -gt 0 ] || fail "$1: the water does not move"
}
ended() {  # ended NAME: the player has ended by itself, successfully
  wait_for dead "$PID" || fail "$1: the player did not end"
  wait "$PID" || fail "$1: the player failed: $(cat "$WORK/$1.err")"
}
quiet() {  # quiet NAME
  [ ! -s "$WORK/$1.err" ] || fail "$1 wrote to stderr: $(cat "$WORK/$1.err")"
  echo "$1: stderr empty"
}

windowed() {  # windowed NAME [ARG...]: closed as a window manager closes it
  local name=$1; shift
  start "$name" "$WORK/lake" "$@"
  wait_for_show "$name" 352 264 672 504
  "$HELPER" close "$(show_window)"
  ended "$name"
}
# Without a window manager the keyboard focus may fall to nobody when the focused window (the
# windowed show's, just closed) goes, and a key pressed before the new show has taken the focus
# is lost. A user would press again, and so does the test.
key_ends_it() { xdotool key space; sleep 0.5; dead "$PID"; }
full_screen() {  # full_screen NAME PROGRAM [ARG...]: a key ends it
  local name=$1; shift
  start "$name" "$@"
  wait_for_show "$name" 0 384 1024 768
  wait_for key_ends_it || fail "$name: keys did not end the show"
  ended "$name"
}

echo "== windowed show"
windowed windowed
quiet windowed
echo "== full-screen show: --fullscreen and /s"
full_screen fullscreen "$WORK/lake" --fullscreen
quiet fullscreen
full_screen scr "$WORK/Lake.scr" /s
quiet scr

echo "== the hack: -window-id, ended by SIGTERM"
"$HELPER" window 400 300 100 50 >"$WORK/window-id" &
window_pid=$!; PIDS+=($window_pid)
wait_for test -s "$WORK/window-id" || fail "the test window was not made"
window=$(head -1 "$WORK/window-id")
hack() {  # hack NAME [ARG...]
  local name=$1; shift
  start "$name" "$WORK/lake" -window-id "$window" "$@"
  wait_for has_temp_files || fail "$name: no temporary files while the hack runs: $(cat "$WORK/$name.err")"
  motion "$HELPER" 100 200 500 350 0 || fail "$name: the water does not move, or more than the water: inside=$INSIDE outside=$OUTSIDE"
  [ "$INSIDE" -gt 0 ] || fail "$name: the water does not move"
  kill -TERM "$PID"
  ended "$name"
}
hack hack
quiet hack
hack hack-fps -fps
echo "hack -fps wrote: $(cat "$WORK/hack-fps.err")"
[ -s "$WORK/hack-fps.err" ] || fail "-fps printed no figures"
others=$(grep -cv '^calmora-player: [0-9]* frames in [0-9.]* s ([0-9.]* fps)$' "$WORK/hack-fps.err" || true)
[ "$others" -eq 0 ] || fail "-fps printed more than its figures: $(cat "$WORK/hack-fps.err")"
kill -TERM "$window_pid"
wait_for dead "$window_pid" || fail "the test window did not close"

echo "== the configuration dialog: Cancel, and closed by its window"
export GDK_BACKEND=x11
dialog_window() { xdotool search --name '^Configuration$' | head -1; }
preview_drawn() {  # the preview (25, 26, 243 x 180 in the dialog) shows the scene's picture
  shot "$WORK/dialog.png"
  local colours
  colours=$(/usr/bin/convert "$WORK/dialog.png" -crop 243x90+$((DX + 25))+$((DY + 26)) +repage -unique-colors txt:- | grep -vc '^#')
  [ "$colours" -ge 2 ]
}
dialog() {  # dialog NAME PROGRAM [ARG...]: opens it and turns Auto Preview on (its sound plays)
  local name=$1; shift
  start "$name" "$@"
  wait_for dialog_window >/dev/null || fail "$name: no dialog: $(cat "$WORK/$name.err")"
  eval "$(xdotool getwindowgeometry --shell "$(dialog_window)")"
  DX=$X DY=$Y
  wait_for preview_drawn || fail "$name: the preview does not show the scene's picture"
  xdotool mousemove $((DX + 306)) $((DY + 175)) click 1   # Auto Preview
  motion "$HELPER" $((DX + 25)) $((DY + 116)) $((DX + 268)) $((DY + 206)) 0 ||
    fail "$name: Auto Preview does not animate the preview alone: inside=$INSIDE outside=$OUTSIDE"
  [ "$INSIDE" -gt 0 ] || fail "$name: Auto Preview does not animate the preview"
}
dialog dialog "$WORK/Lake.scr"
xdotool mousemove $((DX + 337)) $((DY + 292)) click 1   # Cancel
ended dialog
quiet dialog
dialog configure "$WORK/lake" --configure
"$HELPER" close "$(dialog_window)"
ended configure
quiet configure

echo "== --verbose: the libraries' messages are the player's log"
full_screen verbose "$WORK/Lake.scr" /s --verbose
echo "--verbose wrote $(wc -l < "$WORK/verbose.err") lines, e.g.:"
head -3 "$WORK/verbose.err"
others=$(grep -cv '^calmora-player: ' "$WORK/verbose.err" || true)
[ "$others" -eq 0 ] || fail "--verbose wrote lines that are not the player's: $(cat "$WORK/verbose.err")"
echo "quiet_test: 1 passed, 0 failed"
