#!/usr/bin/env bash
# The player as a hack of the real XScreenSaver daemon. The daemon refuses to launch hacks as
# root, so under root the test runs it as an unprivileged user of its own with its own
# ~/.xscreensaver. `xscreensaver-command -activate` must show the animated scene (the daemon
# passes --root); `-deactivate` must end the hack through its clean-up.
# Usage: xscreensaver_test.sh PLAYER CALMORA HELPER
PLAYER=$1 CALMORA=$2 HELPER=$3
. "$(dirname "$0")/common.sh"
need xscreensaver xscreensaver-command
start_xvfb 1280x800
make_scene "$WORK/scene"
pack_scene "$WORK/scene" "$WORK/lake"
chmod 755 "$WORK/lake"

home="$WORK/home"
run="$WORK/userrun"
mkdir -p "$home" "$run"
cat > "$home/.xscreensaver" <<CONF
timeout: 0:30:00
lock: False
splash: False
fade: False
unfade: False
mode: one
selected: 0
programs: "Calmora" $WORK/lake --root \\n
CONF
as_user "$home" "$run"
# The lock files stay (removing a held lock would let two holders in); all else goes.
hack_temp() { ls -A "$run/calmora" 2>/dev/null | grep -v '\.lock$' || true; }
hack_pid() { pgrep -f "^$WORK/lake --root" || true; }
hack_running() { [ -n "$(hack_pid)" ]; }
hack_extracted() { [ -n "$(hack_temp)" ]; }

start_xscreensaver_daemon

as xscreensaver-command -activate
wait_for hack_running || fail "the daemon started no hack: $(tail -5 "$WORK/xscreensaver.log")"
pid=$(hack_pid)
echo "hack running as pid $pid: $(tr '\0' ' ' < /proc/"$pid"/cmdline)"
wait_for hack_extracted || fail "the hack extracted nothing"
motion "$HELPER" 0 400 1280 800 0 || fail "the screen does not show the animated scene alone: inside=$INSIDE outside=$OUTSIDE"
echo "activated: inside=$INSIDE outside=$OUTSIDE"
[ "$INSIDE" -gt 0 ] || fail "the screen does not show the animated scene"
[ "$OUTSIDE" -eq 0 ] || fail "$OUTSIDE pixels changed outside the water"
# The scene is on screen: its checkerboard above the water has both of its greys.
colours=$(/usr/bin/convert "$WORK/b.png" -crop 1280x400+0+0 +repage -unique-colors txt:- | grep -vc '^#')
[ "$colours" -ge 2 ] || fail "the land part of the scene is not on screen"

as xscreensaver-command -deactivate
wait_for dead "$pid" || fail "-deactivate did not end the hack"
[ -z "$(hack_temp)" ] || fail "the hack left temporary files: $(hack_temp)"
as xscreensaver-command -exit >/dev/null 2>&1 || true
echo "xscreensaver_test: 1 passed, 0 failed"
