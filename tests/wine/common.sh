# Shared by the Wine tests: a private Xvfb, the shared Wine prefix of this build, a work folder
# with copies of the programs (so each test has its own settings file beside them), screenshots,
# and the clean-up of everything a test started.
# Usage: . common.sh BUILD_DIR PREFIX WINE_CHECK DEMO_DIR NAME
set -euo pipefail

BUILD_DIR=$1
PREFIX=$2
CHECK=$3
DEMO_DIR=$4
NAME=$5
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

fail() { echo "FAIL: $*"; exit 1; }
need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/packages.txt installs it)"
  done
}
need Xvfb xwd xdotool
[ -x "$WINE" ] || fail "$WINE is missing (the wine64 package)"
[ -x /usr/bin/convert ] || fail "ImageMagick's /usr/bin/convert is missing"
[ -f "$PREFIX/system.reg" ] || fail "the Wine prefix $PREFIX has not been made (test wine_prefix)"
for f in "$DEMO_DIR/Demo.scr" "$DEMO_DIR/Demo.exe" "$BUILD_DIR/win64/calmora.scr" "$BUILD_DIR/win64/calmora-testhost.exe"; do
  [ -f "$f" ] || fail "$f is missing: build with CALMORA_WINDOWS=ON"
done

WORK="$(dirname "$PREFIX")/work-$NAME"
rm -rf "$WORK"
mkdir -p "$WORK/bin" "$WORK/home"
cp "$DEMO_DIR/Demo.scr" "$DEMO_DIR/Demo.exe" "$BUILD_DIR/win64/calmora.scr" "$BUILD_DIR/win64/calmora-testhost.exe" "$WORK/bin/"
BIN="$WORK/bin"
HOST="$BIN/calmora-testhost.exe"

export WINEPREFIX="$PREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# No .asoundrc in this home: Wine finds no sound card, unless a test gives it one.
export HOME="$WORK/home"

PIDS=()
cleanup() {
  local status=${1:-$?}  # a caller's trap may pass the status it saw
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  # This prefix's own server and the Windows processes it still runs.
  "$WINESERVER" -k 2>/dev/null || true
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ "$status" -eq 0 ] && [ -z "${CALMORA_KEEP_WINE_WORK:-}" ]; then rm -rf "$WORK"; else echo "(work folder kept: $WORK)"; fi
}
trap cleanup EXIT

. "$(dirname "${BASH_SOURCE[0]}")/../support/display.sh"

# Runs a Windows program in the background: LAST_PID is the pid of the shell that waits for it
# and writes its exit code to LOG.rc.
start_wine() {
  local log=$1; shift
  rm -f "$log.rc"
  ( "$WINE" "$@" >"$log" 2>&1; echo $? >"$log.rc" ) &
  LAST_PID=$!
  LAST_LOG=$log
  PIDS+=("$LAST_PID")
}

# The test host (a console program): prints to stdout.
host() { "$WINE" "$HOST" "$@" 2>/dev/null | tr -d '\r'; }

alive() { kill -0 "$1" 2>/dev/null; }

# Waits until the program started with log $1 ends (see wait_for); prints its exit code. Fails
# (status 1) when it is still running.
exited() { [ -s "$1.rc" ]; }
wait_exit() { wait_for exited "$1" && cat "$1.rc"; }

# A copy of the shared prefix for a test that changes it (the registry, the desktop): the other
# tests keep the prefix as it was made. Call before starting any Windows program.
private_prefix() {
  "$WINESERVER" -k 2>/dev/null || true
  cp -a "$PREFIX" "$WORK/prefix"
  PREFIX="$WORK/prefix"
  export WINEPREFIX="$PREFIX"
}

# A scene with one looping tone of peak 12000, 1.5 s long, packed onto the player as $BIN/Tone.scr.
# Usage: make_tone_scene DIR (needs CALMORA).
make_tone_scene() {
  local scene=$1
  mkdir -p "$scene"
  cp "$DEMO_DIR/lake.jpg" "$DEMO_DIR/mask.png" "$scene/"
  "$CHECK" tone "$scene/tone.wav" 12000 1.5 || fail "cannot make the tone"
  cat >"$scene/scene.ini" <<'INI'
[Scene]
Title=Tone test
Picture=lake.jpg
Mask=mask.png
[Wave1]
Amplitude=4
WaveCount=14
Speed=12
Direction=1
VertRipple=1
Period=360
[Wave2]
Amplitude=3
WaveCount=9
Speed=18
Direction=1
Period=300
[Sound1]
File=tone.wav
PlayMode=0
INI
  "$CALMORA" pack "$scene/scene.ini" --player "$BIN/calmora.scr" -o "$BIN/Tone.scr" >/dev/null || fail "pack failed"
}

# A sound card for Wine: ALSA's default device, converted to 16-bit mono at 22050 Hz and written
# to the file OUT. Usage: sound_card OUT
sound_card() {
  cat >"$HOME/.asoundrc" <<ASOUND
pcm.!default { type plug slave { pcm "tofile" format S16_LE rate 22050 channels 1 } }
pcm.tofile { type file slave.pcm "null" file "$1" format "raw" }
ASOUND
}

# Whether at least SECONDS of that card's sound (44100 bytes a second) reached OUT.
played_seconds() { [ "$(stat -c %s "$2" 2>/dev/null || echo 0)" -ge $(( $1 * 44100 )) ]; }

# The level of the sound in OUT against the tone's: about 0.398 (-8 dB). Usage: at_minus_8db OUT
at_minus_8db() {
  local clip played
  clip=$("$CHECK" wavpeak "$WORK/scene/tone.wav")
  played=$("$CHECK" rawpeak "$1" 22050)
  echo "clip: $clip"
  echo "played: $played"
  awk -v p="$(field peak "$played")" -v c="$(field peak "$clip")" \
    'BEGIN { r = p / c; printf "level: %.4f of the clip (%.2f dB)\n", r, 20 * log(r) / log(10); exit !(r > 0.37 && r < 0.43) }'
}

# Milliseconds on the monotonic clock.
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The Windows temporary folder of the prefix (GetTempPathA of its user).
temp_dir() {
  local d
  for d in "$PREFIX/drive_c/users/$(id -un)/Temp" "$PREFIX/drive_c/users/$(id -un)/AppData/Local/Temp"; do
    [ -d "$d" ] && { echo "$d"; return 0; }
  done
  echo "$PREFIX/drive_c/users/$(id -un)/Temp"
}

# The screensaver's temporary files left in it.
temp_files() { ls -A "$(temp_dir)" 2>/dev/null | grep -E '^~QV(Temp\.QVP|Temp\.wav|Snd[0-9]+\.wav)$' || true; }

# A field of the test host's "key=value" lines: field NAME LINE
field() { echo "$2" | tr '\t' '\n' | sed -n "s/^$1=//p" | head -1; }

# Waits for a visible window with this caption.
# When none comes, says whether the program last started had already ended, and how.
wait_window() {
  host wait "$1" "$WAIT_SECONDS" >/dev/null && return 0
  [ -n "${LAST_LOG:-}" ] && [ -s "$LAST_LOG.rc" ] && echo "the program last started ended with $(cat "$LAST_LOG.rc")"
  fail "no window \"$1\" appeared within $WAIT_SECONDS s"
}

# The window dump line of a control with the given id inside the window captioned CAPTION.
control() { host dump "$1" | awk -F'\t' -v id="id=$2" '$4 == id' | head -1; }

# Clicks the middle of a control (by id) of the window captioned CAPTION, as a user would.
click_control() {
  local line x y
  line=$(control "$1" "$2")
  [ -n "$line" ] || fail "no control $2 in \"$1\""
  x=$(( $(field sx "$line") + $(field w "$line") / 2 ))
  y=$(( $(field sy "$line") + $(field h "$line") / 2 ))
  xdotool mousemove --sync "$x" "$y" click 1
}
