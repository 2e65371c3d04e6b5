#!/usr/bin/env bash
# --idle under a headless sway 1.7 (org_kde_kwin_idle): the full-screen show comes after 2 s
# without input, a key ends it, and it comes again; not while a window inhibits idleness (foot,
# with `inhibit_idle open`); still while a wallpaper runs (which inhibits nothing). One watcher
# per display; --idle --stop ends it, leaving no temporary file.
# Usage: idle_test.sh PLAYER CALMORA HELPER
PLAYER=$1 CALMORA=$2 HELPER=$3
. "$(dirname "$0")/common.sh"
need wtype foot
start_sway 'for_window [app_id="foot"] inhibit_idle open'
add_output 800x600
make_scene Lake

LOG="$WORK/idle.log"
start_as "$HOME_DIR/Lake" --idle 2 -fps >"$LOG" 2>&1
IDLE=$STARTED
shows() { grep -ac "idle: the show" "$LOG" || true; }
ended() { grep -ac "the show ended" "$LOG" || true; }
# Keys typed until the show ends (a key typed as the show's surfaces map may go elsewhere); the
# watcher goes on.
end_show() {
  typed_away() { as wtype a 2>/dev/null || true; sleep 1; [ "$(ended)" = "$(shows)" ]; }
  wait_for typed_away || fail "keys did not end the show: $(tail -3 "$LOG")"
  alive "$IDLE" || fail "the idle watcher ended with the show: $(tail -3 "$LOG")"
}
show_number() {  # show_number N: waits for the Nth show
  has_show() { [ "$(shows)" -ge "$1" ]; }
  wait_for has_show "$1" || fail "no show number $1: $(tail -3 "$LOG")"
}

echo "== the show after 2 s without input, again after the next 2 s"
show_number 1
grep -q "org_kde_kwin_idle" "$LOG" || fail "it did not say which idle protocol it uses"
end_show
show_number 2
end_show

echo "== an inhibiting window holds it off"
start_as foot sleep 600 >"$WORK/foot.log" 2>&1
FOOT=$STARTED
foot_up() { as swaymsg -t get_tree | grep -q '"app_id": "foot"'; }
wait_for foot_up || fail "foot did not open: $(cat "$WORK/foot.log")"
# A show that began before the inhibitor counted ends first.
sleep 3
[ "$(ended)" = "$(shows)" ] || end_show
held=$(shows)
sleep 6
[ "$(shows)" = "$held" ] || fail "the show came while foot inhibits idleness"
as swaymsg '[app_id="foot"] kill' >/dev/null
wait_for dead "$FOOT" || fail "foot did not close"
show_number $((held + 1))
end_show

echo "== a running wallpaper inhibits nothing"
start_as "$HOME_DIR/Lake" --wallpaper >"$WORK/wallpaper.log" 2>&1
WALLPAPER=$STARTED
wallpaper_up() { ls "$TEMPDIR" 2>/dev/null | grep -q wallpaper; }
wait_for wallpaper_up || fail "the wallpaper did not start: $(cat "$WORK/wallpaper.log")"
show_number $((held + 2))
end_show

echo "== one watcher per display; --idle --stop"
as "$HOME_DIR/Lake" --idle 5 >"$WORK/second.log" 2>&1 || fail "a second watcher failed: $(cat "$WORK/second.log")"
grep -q "already runs" "$WORK/second.log" || fail "a second watcher did not say one runs: $(cat "$WORK/second.log")"
as "$HOME_DIR/Lake" --idle --stop || fail "--idle --stop failed"
wait_for dead "$IDLE" || fail "--idle --stop did not end the watcher"
wait "$IDLE" || fail "the watcher failed: $(tail -5 "$LOG")"
as "$HOME_DIR/Lake" --wallpaper --stop || fail "--wallpaper --stop failed"
wait_for dead "$WALLPAPER" || fail "the wallpaper did not end"
[ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"
echo "idle_test: 1 passed, 0 failed"
