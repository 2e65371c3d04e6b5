# Shared by the X11 tests: a private Xvfb, a work folder, screenshots, and clean-up of everything
# a test started. Usage: . common.sh; then the functions below. Needs PLAYER, CALMORA, HELPER.
set -euo pipefail

need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing (scripts/packages.txt installs it)"; exit 1; }
  done
}
need Xvfb xwd xdotool
[ -x /usr/bin/convert ] || { echo "FAIL: ImageMagick's /usr/bin/convert is missing"; exit 1; }

WORK=$(mktemp -d /tmp/calmora-x11-XXXXXX)
chmod 755 "$WORK"
PIDS=()
cleanup() {
  local status=${1:-$?}  # a caller's trap may pass the status it saw
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ "$status" -eq 0 ]; then rm -rf "$WORK"; else echo "(work folder kept: $WORK)"; fi
}
trap cleanup EXIT

# The player's private files go to the work folder, not the user's.
export XDG_RUNTIME_DIR="$WORK/run"
export XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
TEMPDIR="$XDG_RUNTIME_DIR/calmora"

fail() { echo "FAIL: $*"; exit 1; }

. "$(dirname "${BASH_SOURCE[0]}")/../support/display.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../support/scene.sh"

# A 320x240 checkerboard scene whose lower half (y >= 120) is water.
# Usage: make_scene DIR ; writes DIR/scene.ini and its pictures.
make_scene() { checkerboard_scene "$1" "X11 test scene"; }

# The scene of make_scene with a looping tone of peak 12000, 0.5 s long, packed onto the player.
make_tone_scene() {  # make_tone_scene DIR OUT
  make_scene "$1"
  "$HELPER" tone "$1/tone.wav" 12000 0.5
  cat >> "$1/scene.ini" <<INI
[Sound1]
File=tone.wav
PlayMode=0
INI
  pack_scene "$1" "$2"
}

pack_scene() {  # pack_scene DIR OUT
  "$CALMORA" pack "$1/scene.ini" --player "$PLAYER" -o "$2" >/dev/null || fail "pack failed"
}

alive() { kill -0 "$1" 2>/dev/null; }
dead() { ! kill -0 "$1" 2>/dev/null; }

# The player's temporary files (the lock file aside).
temp_files() { ls -A "$TEMPDIR" 2>/dev/null | grep -v '\.lock$' || true; }

# A windowed show is for looking at: the mouse and keys over it do not end it, SIGTERM does, and
# it leaves no temporary file. Usage: windowed_show_ends_on_term PID
windowed_show_ends_on_term() {
  xdotool mousemove 10 10 mousemove 600 400 key a click 1
  sleep 0.5
  alive "$1" || fail "the windowed show ended on input"
  kill -TERM "$1"
  wait_for dead "$1" || fail "the windowed show did not end on SIGTERM"
  [ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"
}

# The XScreenSaver daemon refuses to run as root, so its tests run it (and what it starts) as an
# unprivileged user: as_user HOME RUN sets up that user (as root) or this one, with HOME and
# XDG_RUNTIME_DIR as given; then `as COMMAND...` runs COMMAND as that user, in that environment.
as_user() {
  local home=$1 run=$2
  AS_USER=()
  if [ "$(id -u)" -eq 0 ]; then
    need runuser useradd
    USER_NAME=calmora-x11
    id "$USER_NAME" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$USER_NAME"
    chown -R "$USER_NAME" "$home" "$run"
    AS_USER=(runuser -u "$USER_NAME" --)
  fi
  chmod 700 "$run"
  USER_ENV=(env HOME="$home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$run" SDL_AUDIODRIVER=dummy)
}
as() { "${AS_USER[@]}" "${USER_ENV[@]}" "$@"; }

daemon_answers() { as xscreensaver-command -version >/dev/null 2>&1; }

# Starts the daemon as that user and waits until it answers. On a loaded machine the daemon has
# been seen to start ("running in process N") and then never answer, its graphics half never
# coming up; such a daemon is ended, what it said is shown, and it is started once more.
start_xscreensaver_daemon() {
  local try pid
  for try in 1 2; do
    as xscreensaver -no-splash -verbose >"$WORK/xscreensaver.log" 2>&1 &
    pid=$!
    PIDS+=("$pid")
    wait_for daemon_answers && return 0
    echo "the daemon does not answer (start $try); it said:"
    cat "$WORK/xscreensaver.log"
    ps -eo pid,stat,etime,args | grep -E '[x]screensaver' || true
    as xscreensaver-command -exit >/dev/null 2>&1 || true
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  fail "the daemon does not answer: $(tail -5 "$WORK/xscreensaver.log")"
}
