# Shared by the tests that run the screensavers Calmora Studio downloaded (studio_browser keeps
# them): what the studio's scene must look and sound like on the screen. Source after the kind's
# common.sh (it uses WORK, fail, shot, motion and wait_for); needs CALMORA, EXPORT (the downloaded
# screensaver) and CHECKER (the kind's helper program with its `diff` and `like`).
#
# The scene is the one browser_test.sh paints: a 320 x 200 photo, sky in a vertical gradient over
# rows 0-119 and water of one flat colour below; region 1 the lasso's rectangle x 20..200,
# y 10..100 over the gradient (amplitude 12, so its rows visibly shift), region 2 the water rows
# (whose ripple a flat colour does not show); rain over everything; a chime every second.
TITLE="Lake at noon"
PICTURE_W=320 PICTURE_H=200
# Where the tests look, in picture pixels [X0, X1) x [Y0, Y1), kept inside the painted edges that the
# fitting smooths: inside region 1, and sky beside it that no region covers (only rain moves there).
LAKE=(26 16 194 94)
SKY=(212 4 316 108)

# The scene is shown at LEFT, TOP, W x H on the screen: the first frame fitted to that size, as
# `calmora render --fit` draws it without rain, is the reference. Usage: scene_at LEFT TOP W H
scene_at() {
  SCENE=("$@")
  local ref="$WORK/ref-$3x$4"
  "$CALMORA" render "$EXPORT" -o "$ref" --frames 1 --fit "$3x$4" --no-weather >/dev/null || fail "calmora render of $EXPORT failed"
  set -- $(on_screen "${SKY[@]}")
  /usr/bin/convert "$ref/frame-0001.png" -crop "$(( $3 - $1 ))x$(( $4 - $2 ))+$(( $1 - SCENE[0] ))+$(( $2 - SCENE[1] ))" +repage \
    "$WORK/ref-sky.png"
}

# A rectangle of the picture on the screen: on_screen X0 Y0 X1 Y1 prints the screen's X0 Y0 X1 Y1.
on_screen() {
  echo $(( SCENE[0] + $1 * SCENE[2] / PICTURE_W )) $(( SCENE[1] + $2 * SCENE[3] / PICTURE_H )) \
       $(( SCENE[0] + $3 * SCENE[2] / PICTURE_W )) $(( SCENE[1] + $4 * SCENE[3] / PICTURE_H ))
}

# Whether the sky beside the lake on the screen is the reference's (rain streaks over it make a
# mean channel difference well below 1; another picture, fit or place gives tens). Sets LIKE.
shows_scene() {
  set -- $(on_screen "${SKY[@]}")
  shot "$WORK/scene.png"
  LIKE=$("$CHECKER" like "$WORK/scene.png" "$1" "$2" "$WORK/ref-sky.png" $(( $3 - $1 )) $(( $4 - $2 )))
  awk -v m="${LIKE#mad=}" 'BEGIN { exit !(m < 2.0) }'
}

# The scene on the screen (see scene_at), and in two screenshots a second apart: most of the lake
# changed, and a little of the sky beside it, by rain only. Usage: expect_scene LABEL
expect_scene() {
  local label=$1 lake sky changed
  wait_for shows_scene || fail "$label: the screen does not show the studio's scene fitted to ${SCENE[2]}x${SCENE[3]} ($LIKE)"
  echo "$label: the sky beside the lake against calmora render --fit ${SCENE[2]}x${SCENE[3]}: $LIKE"
  set -- $(on_screen "${LAKE[@]}")
  lake=$(( ($3 - $1) * ($4 - $2) ))
  # Rain changes pixels everywhere: what counts is how many, not where.
  motion "$CHECKER" "$@" $(( lake / 4 )) anywhere || fail "$label: the lake does not ripple: $INSIDE of $lake pixels changed in a second"
  echo "$label: the lake: $INSIDE of $lake pixels changed in a second"
  [ "$INSIDE" -gt $(( lake / 4 )) ] || fail "$label: the lake does not ripple"
  set -- $(on_screen "${SKY[@]}")
  sky=$(( ($3 - $1) * ($4 - $2) ))
  changed=$("$CHECKER" diff "$WORK/a.png" "$WORK/b.png" "$@" | sed -n 's/.*inside=\([0-9]*\).*/\1/p')
  echo "$label: the sky beside it: $changed of $sky pixels changed (rain)"
  [ "$changed" -gt 0 ] || fail "$label: no rain falls over the sky"
  [ "$changed" -lt $(( sky / 4 )) ] || fail "$label: the sky beside the lake moves as if it were water"
}

# The chime of the scene in a recording of signed 16-bit samples (BYTES_PER_SECOND of them a
# second, any channels): prints its peak and how many times it sounded (runs of tenths of a second
# loud to a quarter of the peak, between quiet ones). Usage: chimes RAW BYTES_PER_SECOND
chimes() {
  python3 - "$1" "$2" <<'PY'
import array, sys
data = open(sys.argv[1], "rb").read()
samples = array.array("h", data[: len(data) // 2 * 2])
tenth = max(1, int(sys.argv[2]) // 20)  # samples in a tenth of a second
levels = [max(map(abs, samples[i:i + tenth])) for i in range(0, len(samples), tenth)]
peak = max(levels, default=0)
runs = sum(1 for i, level in enumerate(levels) if peak and level * 4 >= peak and (i == 0 or levels[i - 1] * 4 < peak))
print(f"peak={peak} chimes={runs} seconds={len(samples) * 2 / int(sys.argv[2]):.1f}")
PY
}

# Whether the recording holds the chime twice, a pause between. Usage: chimed_twice RAW BYTES_PER_SECOND
chimed_twice() { [ -s "$1" ] && [ "$(chimes "$1" "$2" | sed -n 's/.*chimes=\([0-9]*\).*/\1/p')" -ge 2 ]; }

# The chime sounded at the players' -8 dB (its peak of 8000 comes out near 3185) and again after a
# pause: at least twice. Usage: expect_chimes RAW BYTES_PER_SECOND
expect_chimes() {
  local heard
  heard=$(chimes "$1" "$2")
  echo "the recorded sound: $heard (the chime at -8 dB peaks near 3185)"
  awk -v p="$(echo "$heard" | sed -n 's/.*peak=\([0-9]*\).*/\1/p')" 'BEGIN { exit !(p > 2900 && p < 3500) }' ||
    fail "the chime does not sound at -8 dB: $heard"
  [ "$(echo "$heard" | sed -n 's/.*chimes=\([0-9]*\).*/\1/p')" -ge 2 ] || fail "the chime did not sound again after a pause: $heard"
}
