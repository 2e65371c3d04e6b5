#!/usr/bin/env bash
# Sound for real through SDL's disk audio driver: what the player plays lands in a file, paced in
# real time, in the format the player opened (44100 Hz, 16-bit, stereo). The scene's looping clip
# (a tone of peak 12000) must come out at -8 dB (12000 * 10^(-8/20) = 4777) and keep sounding
# after the clip's own length. Without any audio device the show still runs and ends cleanly.
# Usage: sound_test.sh PLAYER CALMORA HELPER
PLAYER=$1 CALMORA=$2 HELPER=$3
. "$(dirname "$0")/common.sh"
start_xvfb 800x600
make_scene "$WORK/scene"
"$HELPER" tone "$WORK/scene/tone.wav" 12000 0.5
cat >> "$WORK/scene/scene.ini" <<INI
[Sound1]
File=tone.wav
PlayMode=0
INI
pack_scene "$WORK/scene" "$WORK/Lake.scr"

run_show() {  # run_show COMMAND...: the show runs until COMMAND succeeds (audio variables set by the caller)
  "$WORK/Lake.scr" /s >"$WORK/show.log" 2>&1 &
  local pid=$!; PIDS+=($pid)
  wait_for xdotool search --name "X11 test scene" >/dev/null || fail "no show window: $(cat "$WORK/show.log")"
  wait_for "$@" || fail "the show did not get as far as: $*"
  alive $pid || fail "the show ended by itself: $(cat "$WORK/show.log")"
  xdotool key space
  wait_for dead $pid || fail "a key did not end the show"
  wait $pid || fail "the show failed: $(cat "$WORK/show.log")"
}

echo "== disk audio"
# SDL's disk driver writes in real time: two seconds of sound are 352800 bytes.
recorded_two_seconds() { [ "$(stat -c %s "$WORK/out.raw" 2>/dev/null || echo 0)" -ge 352800 ]; }
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/out.raw" run_show recorded_two_seconds
bytes=$(stat -c %s "$WORK/out.raw")
echo "recorded $bytes bytes ($(( bytes / 176400 )) s at 44100 Hz, 16-bit stereo)"
[ "$bytes" -ge 352800 ] || fail "less than two seconds of sound were recorded"
peak=$("$HELPER" peak "$WORK/out.raw" 0)
late=$("$HELPER" peak "$WORK/out.raw" 176400)   # after the first second: the clip has looped
echo "peak $peak, after the first second $late (expected 4777 for -8 dB of 12000)"
[ "$peak" -ge 4700 ] && [ "$peak" -le 4860 ] || fail "the clip does not sound at -8 dB (peak $peak)"
[ "$late" -ge 4700 ] && [ "$late" -le 4860 ] || fail "the clip does not loop (peak $late after one second)"
[ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"

echo "== no audio device"
SDL_AUDIODRIVER=no-such-driver run_show sleep 1
[ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"
echo "sound_test: 1 passed, 0 failed"
