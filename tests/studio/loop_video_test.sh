#!/usr/bin/env bash
# The studio's "Download loop video" for real: the demo and the snow scene downloaded in headless
# Chromium (WebM, and MP4 where the browser encodes H.264) and checked as the video test checks
# `calmora video`'s loops: with ffprobe (codec, frame rate, frame count, one key frame) and the
# seam rule (tests/tool/video_frames.py).
# Usage: loop_video_test.sh CALMORA DEMO_DIR PLAYWRIGHT_DIR WORK
set -euo pipefail
calmora=$(realpath "$1") demo=$(realpath "$2") playwright=$(realpath -m "$3") WORK=$(realpath -m "$4")
here=$(cd "$(dirname "$0")" && pwd)
[ -f "$(dirname "$calmora")/studio/vendor/mediabunny.min.mjs" ] || { echo "SKIP: the build fetched no mediabunny (npm)"; exit 77; }
if ! command -v ffprobe >/dev/null || ! /usr/bin/python3 -c "import numpy" 2>/dev/null; then
  echo "SKIP: ffmpeg or python3-numpy is missing"
  exit 77
fi
source "$here/../support/chromium.sh"
check() { /usr/bin/python3 "$here/../tool/video_frames.py" "$@"; }

fps=15
start_studio "$calmora"
node "$here/loop_video_test.js" "$playwright" "$STUDIO_URL" "$WORK" $fps 6 240x136 "$demo/Demo.qvp" "$demo/Snow.qvp" ||
  fail "the loop videos in chromium"
# Chromium's VP9 encoder (libvpx in real time) keeps re-quantising still areas after the key frame,
# so a loop of still water and sky ends a little away from its key frame (measured: the seam 1.85
# times the median step, the frames before encoding 0.9 times; `calmora video`'s encoder 1.03):
# its seam is held to 2.5 times. Falling snow hides it (measured 0.96): the video test's 1.5.
# The MP4's bit rate is the browser's to choose (Chromium takes no quantiser for H.264): its format
# is checked, and its seam where snow falls.
for pair in "Demo 2.5" "Snow 1.5"; do
  set -- $pair
  name=$1 most=$2
  frames=$(sed -n 's/.*a seamless loop of \([0-9]*\) frames.*/\1/p' "$name-loop.txt" 2>/dev/null || true)
  [ -n "$frames" ] || { fail "$name: no loop length said"; continue; }
  check probe "$name-loop.webm" vp9 $fps "$frames" || fail "$name: the WebM's format"
  check seam "$name-loop.webm" "$most" || fail "$name: the WebM's seam"
  if [ -f "$name-loop.mp4" ]; then
    check probe "$name-loop.mp4" h264 $fps "$frames" || fail "$name: the MP4's format"
    if [ "$name" = Snow ]; then check seam "$name-loop.mp4" || fail "$name: the MP4's seam"; fi
  fi
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "studio loop video: all checks passed"
