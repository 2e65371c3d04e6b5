# Shared by the X11 and Wine tests (sourced after WORK, PIDS and fail are defined).

# How long any wait may last. The tests share a busy machine with builds and other tests, so a
# wait is sized for the slowest run, not the usual one: it ends as soon as its condition holds.
WAIT_SECONDS=${CALMORA_TEST_WAIT:-60}

# Waits until the command succeeds, for up to WAIT_SECONDS; when it gives up, says what it was
# waiting for. Usage: wait_for COMMAND [ARG...]
wait_for() {
  local deadline=$(( $(date +%s) + WAIT_SECONDS ))
  while ! "$@"; do
    if [ "$(date +%s)" -ge "$deadline" ]; then
      echo "gave up after $WAIT_SECONDS s waiting for: $*" >&2
      return 1
    fi
    sleep 0.1
  done
}

# Succeeds when the command fails: wait_for not COMMAND...
not() { ! "$@"; }

# Starts Xvfb on a free display (it picks one itself) at WxH (default 1024x768) and exports DISPLAY.
# -noreset: an X server resets when its last client leaves and drops whoever connects meanwhile,
# so a program started just as the one before it ended (or as a wait's probe disconnected) could
# lose its display at once ("XIO: fatal IO error ... after 8 requests").
start_xvfb() {
  local size=${1:-1024x768}
  Xvfb -displayfd 9 -noreset -ac -nolisten tcp -screen 0 "${size}x24" 9>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  PIDS+=($!)
  wait_for test -s "$WORK/display" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$(head -1 "$WORK/display")"
  wait_for xdotool getdisplaygeometry >/dev/null 2>&1 || fail "display $DISPLAY does not answer"
}

# Whether the program under test holds temporary files (temp_files is the test kind's own).
has_temp_files() { [ -n "$(temp_files)" ]; }

# A screenshot of the whole screen as PNG.
shot() { xwd -root -silent | /usr/bin/convert xwd:- "$1"; }

# Takes pairs of screenshots a second apart until more than MIN pixels inside the rectangle
# [X0, X1) x [Y0, Y1) changed between the two and none outside it, or the wait runs out (a loaded
# machine may draw few frames, and a show that has just started may still be replacing what the
# screen showed before). Sets INSIDE and OUTSIDE (the changed pixels of the last pair) and leaves
# the pair in $WORK/a.png and $WORK/b.png. A rectangle that is only part of what moves takes
# "anywhere" as MOVING_OUTSIDE. Fails when the wait runs out, INSIDE and OUTSIDE set all the same.
# Usage: motion DIFF_PROGRAM X0 Y0 X1 Y1 MIN [MOVING_OUTSIDE]
motion() {
  local diff=$1 x0=$2 y0=$3 x1=$4 y1=$5 min=$6 anywhere=${7:-} result
  local deadline=$(( $(date +%s) + WAIT_SECONDS ))
  while :; do
    shot "$WORK/a.png"; sleep 1; shot "$WORK/b.png"
    result=$("$diff" diff "$WORK/a.png" "$WORK/b.png" "$x0" "$y0" "$x1" "$y1")
    INSIDE=$(echo "$result" | sed -n 's/.*inside=\([0-9]*\).*/\1/p')
    OUTSIDE=$(echo "$result" | sed -n 's/.*outside=\([0-9]*\).*/\1/p')
    [ "$INSIDE" -gt "$min" ] && { [ -n "$anywhere" ] || [ "$OUTSIDE" -eq 0 ]; } && return 0
    [ "$(date +%s)" -ge "$deadline" ] && { echo "gave up after $WAIT_SECONDS s waiting for motion: $result" >&2; return 1; }
  done
}

# Two monitors side by side: Xephyr inside the running Xvfb (which must be at least 2304x800),
# with RandR off and Xinerama on, so that clients see two heads, 1280x800 at (0, 0) (the primary)
# and 1024x768 at (1280, 0), on a 2304x800 root whose grey weave shows where no window covers
# it. Exports DISPLAY as Xephyr's; XVFB_DISPLAY keeps the outer one.
start_two_heads() {
  export XVFB_DISPLAY=$DISPLAY
  Xephyr -displayfd 8 -noreset -ac -nolisten tcp -retro -extension RANDR +xinerama \
    -screen 1280x800+0+0 -screen 1024x768+1280+0 8>"$WORK/xephyr-display" >"$WORK/xephyr.log" 2>&1 &
  PIDS+=($!)
  wait_for test -s "$WORK/xephyr-display" || fail "Xephyr did not start: $(cat "$WORK/xephyr.log")"
  export DISPLAY=":$(head -1 "$WORK/xephyr-display")"
  two_heads() { [ "$(xdpyinfo -ext XINERAMA 2>/dev/null | grep -c '^  head #')" = 2 ]; }
  wait_for two_heads || fail "display $DISPLAY does not show two Xinerama heads: $(xdpyinfo -ext XINERAMA 2>&1 | tail -5)"
}
