#!/usr/bin/env bash
# Sound for real under Wine: with an ALSA configuration that writes what plays to a file, Wine's
# DirectSound opens, and a scene whose only clip loops from the start sounds at -8 dB (buffer
# volume -800: peak about 0.398 of the clip's) for as long as the show runs, past the clip's own
# length. (Without a sound card, the fallback path is checked by the show test.)
# Usage: sound_test.sh BUILD_DIR PREFIX WINE_CHECK DEMO_DIR CALMORA
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh" "$1" "$2" "$3" "$4" sound
CALMORA=$5
start_xvfb
rm -f "$(temp_dir)"/~QV*

# A scene with one looping tone of peak 12000, 1.5 s long.
scene="$WORK/scene"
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

# The sound card: ALSA's default device, converted to 16-bit mono at 22050 Hz and written to a file.
out="$WORK/home/OUT.raw"
cat >"$HOME/.asoundrc" <<ASOUND
pcm.!default { type plug slave { pcm "tofile" format S16_LE rate 22050 channels 1 } }
pcm.tofile { type file slave.pcm "null" file "$out" format "raw" }
ASOUND

start_wine "$WORK/show.log" "$BIN/Tone.scr" /s
SHOW=$LAST_LOG
wait_window "Tone test"
# At least four seconds of sound (16-bit mono at 22050 Hz: 44100 bytes a second) reach the file.
played_four_seconds() { [ "$(stat -c %s "$out" 2>/dev/null || echo 0)" -ge 176400 ]; }
sleep 4
wait_for played_four_seconds || fail "less than four seconds were played"
xdotool key space
code=$(wait_exit "$SHOW") || fail "the show did not end"
[ "$code" = 0 ] || fail "the show ended with $code"
[ -s "$out" ] || fail "nothing was played: $out is empty or missing"

clip=$("$CHECK" wavpeak "$scene/tone.wav")
played=$("$CHECK" rawpeak "$out" 22050)
echo "clip: $clip"
echo "played: $played"
clip_peak=$(field peak "$clip")
peak=$(field peak "$played")
first=$(field first_loud "$played")
last=$(field last_loud "$played")
awk -v p="$peak" -v c="$clip_peak" 'BEGIN { r = p / c; printf "level: %.4f of the clip (%.2f dB)\n", r, 20 * log(r) / log(10); exit !(r > 0.37 && r < 0.43) }' \
  || fail "the clip did not sound at -8 dB"
awk -v f="$first" -v l="$last" 'BEGIN { exit !(l - f >= 3.0) }' || fail "the looping clip sounded only from $first s to $last s"
left=$(temp_files)
[ -z "$left" ] || fail "temporary files left: $left"
echo "PASS"
