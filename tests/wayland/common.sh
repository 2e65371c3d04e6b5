# Shared by the Wayland tests: a headless sway (wlroots, software rendering) with its outputs, run
# as an unprivileged user (sway refuses root), a work folder that user owns, screenshots of one
# output, and clean-up of everything a test started. Usage: . common.sh; needs PLAYER, CALMORA,
# HELPER. Without sway the test is skipped (exit 77).
set -euo pipefail

fail() { echo "FAIL: $*"; exit 1; }
# Skips the test (exit 77) when a program it needs is missing.
need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is missing (scripts/packages.txt installs it)"; exit 77; }
  done
}
[ -x /usr/bin/convert ] || fail "ImageMagick's /usr/bin/convert is missing"

WORK=$(mktemp -d /tmp/calmora-wayland-XXXXXX)
chmod 755 "$WORK"
PIDS=()
cleanup() {
  local status=${1:-$?}
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ "$status" -eq 0 ]; then rm -rf "$WORK"; else echo "(work folder kept: $WORK)"; fi
}
trap cleanup EXIT

. "$(dirname "${BASH_SOURCE[0]}")/../support/display.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../support/scene.sh"

# The user's home (the player and its scene live there: a build folder may be closed to that
# user) and private runtime folder.
HOME_DIR="$WORK/home"
RUN="$WORK/run"
mkdir -p "$HOME_DIR/config" "$RUN"
AS_USER=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || fail "setpriv is missing"
  USER_NAME=calmora-wayland
  id "$USER_NAME" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$USER_NAME"
  # setpriv runs the command in its own process: $! is the command, and signals reach it.
  AS_USER=(setpriv --reuid="$(id -u "$USER_NAME")" --regid="$(id -g "$USER_NAME")" --clear-groups --)
fi
own() { [ "$(id -u)" -ne 0 ] || chown -R "$USER_NAME" "$@"; }
own "$HOME_DIR" "$RUN"
chmod 700 "$RUN"
TEMPDIR="$RUN/calmora"
USER_ENV=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUN" XDG_CONFIG_HOME="$HOME_DIR/config"
          SDL_AUDIODRIVER=dummy)
# Runs a command as that user in the compositor's session.
as() { "${AS_USER[@]}" "${USER_ENV[@]}" WAYLAND_DISPLAY="${WAYLAND_DISPLAY:-}" SWAYSOCK="${SWAYSOCK:-}" "$@"; }
# The same in the background, its process id (the command's own, so that signals reach it) in
# STARTED and in PIDS. Usage: start_as COMMAND... [>LOG]
start_as() {
  ( exec "${AS_USER[@]}" "${USER_ENV[@]}" WAYLAND_DISPLAY="${WAYLAND_DISPLAY:-}" SWAYSOCK="${SWAYSOCK:-}" "$@" ) &
  STARTED=$!
  PIDS+=("$STARTED")
}

alive() { kill -0 "$1" 2>/dev/null; }
dead() { ! kill -0 "$1" 2>/dev/null; }
# The player's temporary files (the lock files aside).
temp_files() { ls -A "$TEMPDIR" 2>/dev/null | grep -v '\.lock$' || true; }

# The checkerboard scene of the X11 tests (water below row 120 of 240), packed onto the player as
# $HOME_DIR/NAME. Usage: make_scene NAME
make_scene() {
  local dir="$WORK/scene"
  checkerboard_scene "$dir" "Wayland test scene"
  "$CALMORA" pack "$dir/scene.ini" --player "$PLAYER" -o "$HOME_DIR/$1" >/dev/null || fail "pack failed"
  own "$HOME_DIR/$1"
}

# Starts the headless sway with HEADLESS-1 at 1280x720 and exports WAYLAND_DISPLAY and SWAYSOCK.
# Extra config lines may be given as arguments.
start_sway() {
  need sway swaymsg grim
  cat > "$WORK/sway.conf" <<CONF
output HEADLESS-1 mode 1280x720 position 0 0
default_border none
CONF
  printf '%s\n' "$@" >> "$WORK/sway.conf"
  own "$WORK/sway.conf"
  "${AS_USER[@]}" "${USER_ENV[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$WORK/sway.conf" >"$WORK/sway.log" 2>&1 &
  SWAY=$!
  PIDS+=("$SWAY")
  sway_up() { ls "$RUN"/sway-ipc.*.sock >/dev/null 2>&1 && ls "$RUN"/wayland-* 2>/dev/null | grep -qv '\.lock$'; }
  wait_for sway_up || fail "sway did not start: $(tail -5 "$WORK/sway.log")"
  SWAYSOCK=$(ls "$RUN"/sway-ipc.*.sock | head -1)
  WAYLAND_DISPLAY=$(basename "$(ls "$RUN"/wayland-* | grep -v '\.lock$' | head -1)")
  export SWAYSOCK WAYLAND_DISPLAY
  wait_for as swaymsg -t get_outputs >/dev/null 2>&1 || fail "sway does not answer: $(tail -5 "$WORK/sway.log")"
}

# A second output, HEADLESS-2, at WxH right of the first.
add_output() {  # add_output WxH
  as swaymsg create_output >/dev/null || fail "sway made no second output"
  as swaymsg output HEADLESS-2 mode "$1" position 1280 0 >/dev/null || fail "HEADLESS-2 takes no $1 mode"
  has_second() { as swaymsg -t get_outputs | grep -q "\"HEADLESS-2\""; }
  wait_for has_second || fail "no HEADLESS-2"
}

# Screenshots of one output (display.sh's motion takes its pairs with this).
SHOT_OUTPUT=HEADLESS-1
shot() { as grim -o "$SHOT_OUTPUT" - > "$1"; }

# The last frames-per-second figure the player reported for output N, whole frames (-1: none yet).
output_fps() {  # output_fps LOG N
  local figure
  figure=$(grep -a "output $2 (" "$1" | tail -1 | sed -n 's/.*: \([0-9]*\)\.[0-9] fps$/\1/p')
  echo "${figure:--1}"
}
