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

make_tone_scene "$WORK/scene"
out="$WORK/home/OUT.raw"
sound_card "$out"

start_wine "$WORK/show.log" "$BIN/Tone.scr" /s
SHOW=$LAST_LOG
wait_window "Tone test"
sleep 4
wait_for played_seconds 4 "$out" || fail "less than four seconds were played"
xdotool key space
code=$(wait_exit "$SHOW") || fail "the show did not end"
[ "$code" = 0 ] || fail "the show ended with $code"
[ -s "$out" ] || fail "nothing was played: $out is empty or missing"

at_minus_8db "$out" || fail "the clip did not sound at -8 dB"
played=$("$CHECK" rawpeak "$out" 22050)
first=$(field first_loud "$played")
last=$(field last_loud "$played")
awk -v f="$first" -v l="$last" 'BEGIN { exit !(l - f >= 3.0) }' || fail "the looping clip sounded only from $first s to $last s"
left=$(temp_files)
[ -z "$left" ] || fail "temporary files left: $left"
echo "PASS"
