#!/usr/bin/env bash
# Sound for real through SDL's disk audio driver: what the player plays lands in a file, paced in
# real time, in the format the player opened (44100 Hz, 16-bit, stereo). The scene's looping clip
# (a tone of peak 12000) must come out at -8 dB (12000 * 10^(-8/20) = 4777) and keep sounding
# after the clip's own length. Without any audio device the show still runs and ends cleanly.
# Usage: sound_test.sh PLAYER CALMORA HELPER
PLAYER=$1 CALMORA=$2 HELPER=$3
. "$(dirname "$0")/common.sh"
start_xvfb 800x600
make_tone_scene "$WORK/scene" "$WORK/Lake.scr"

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

echo "== a temporary folder too small for the scene: it plays from memory"
# A 16 KB file system as the private folder: the extraction cannot write the project there.
small="$WORK/small"
mkdir -p "$small"
if mount -t tmpfs -o size=16k,mode=700 tmpfs "$small" 2>/dev/null; then
  trap 's=$?; umount "$small" 2>/dev/null || true; cleanup $s' EXIT
  rm -f "$WORK/small.raw"
  recorded_small() { [ "$(stat -c %s "$WORK/small.raw" 2>/dev/null || echo 0)" -ge 352800 ]; }
  XDG_RUNTIME_DIR="$small" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/small.raw" run_show recorded_small
  peak=$("$HELPER" peak "$WORK/small.raw" 0)
  echo "from memory: peak $peak"
  [ "$peak" -ge 4700 ] && [ "$peak" -le 4860 ] || fail "the clip from memory does not sound at -8 dB (peak $peak)"
  [ -z "$(ls -A "$small/calmora" 2>/dev/null | grep -v '\.lock$')" ] || fail "files left in the small folder: $(ls -A "$small/calmora")"
  umount "$small"
else
  echo "(skipped: cannot mount a tmpfs here)"
fi

echo "== two hacks on one display: one plays the sound"
"$HELPER" window 320 240 0 0 >"$WORK/w1" &
PIDS+=($!)
"$HELPER" window 320 240 400 0 >"$WORK/w2" &
PIDS+=($!)
wait_for test -s "$WORK/w1" || fail "no first window"
wait_for test -s "$WORK/w2" || fail "no second window"
cp "$WORK/Lake.scr" "$WORK/lake"
hack() {  # hack N: the hack on window N, recording to hackN.raw
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/hack$1.raw" "$WORK/lake" -window-id "$(head -1 "$WORK/w$1")" >"$WORK/hack$1.log" 2>&1 &
  HACK=$!
  PIDS+=($HACK)
}
hack 1; first=$HACK
hack 2; second=$HACK
recorded() { [ "$(stat -c %s "$WORK/hack$1.raw" 2>/dev/null || echo 0)" -ge 352800 ]; }
either_recorded() { recorded 1 || recorded 2; }
wait_for either_recorded || fail "neither hack recorded two seconds of sound"
sleep 1  # the other hack has had the same time to start playing, if it were to
kill -TERM $first $second
wait_for dead $first || fail "the first hack did not end"
wait_for dead $second || fail "the second hack did not end"
peaks=""
for n in 1 2; do
  if [ -s "$WORK/hack$n.raw" ]; then peaks="$peaks $("$HELPER" peak "$WORK/hack$n.raw" 0)"; else peaks="$peaks none"; fi
done
echo "peaks of the two hacks:$peaks"
loud=0
for p in $peaks; do [ "$p" != none ] && [ "$p" -ge 4700 ] && loud=$((loud + 1)); done
[ "$loud" -eq 1 ] || fail "$loud hacks played the sound, expected exactly one"
for p in $peaks; do [ "$p" = none ] || [ "$p" -ge 4700 ] || [ "$p" -eq 0 ] || fail "the silent hack made a sound (peak $p)"; done

echo "== no audio device"
SDL_AUDIODRIVER=no-such-driver run_show sleep 1
[ -z "$(temp_files)" ] || fail "temporary files left: $(temp_files)"
echo "sound_test: 1 passed, 0 failed"
