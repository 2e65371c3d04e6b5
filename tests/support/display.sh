# Shared by the X11 and Wine tests (sourced after WORK, PIDS and fail are defined).

# Starts Xvfb on a free display (it picks one itself) at WxH (default 1024x768) and exports DISPLAY.
start_xvfb() {
  local size=${1:-1024x768}
  Xvfb -displayfd 9 -ac -nolisten tcp -screen 0 "${size}x24" 9>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.1
  done
  [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$(head -1 "$WORK/display")"
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && return 0; sleep 0.1; done
  fail "display $DISPLAY does not answer"
}

# A screenshot of the whole screen as PNG.
shot() { xwd -root -silent | /usr/bin/convert xwd:- "$1"; }
