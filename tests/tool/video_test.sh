#!/usr/bin/env bash
# `calmora video` for real: the videos it writes are decoded with Debian's ffmpeg (never linked)
# and checked for their format, their seam, and their likeness to `calmora render`'s frames.
set -euo pipefail
tool=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
check() { /usr/bin/python3 "$here/video_frames.py" "$@"; }
if ! command -v ffprobe >/dev/null || ! command -v ffmpeg >/dev/null || ! /usr/bin/python3 -c "import numpy" 2>/dev/null; then
  echo "SKIP: ffmpeg or python3-numpy is missing"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
cd "$work"
source "$here/checks.sh"
loop_frames() { sed -n 's/.*a seamless loop of \([0-9]*\) frames.*/\1/p' err.txt; }

expect_exit 0 "$tool" demo-scene demo
# Rain over jittered water, and crests travelling up (Direction 0) with a Period other than 360.
sed -e '/^\[Weather\]/,$d' demo/scene.ini > demo/rain.ini
printf '[Weather]\nKind=2\nCount=300\nSpeedIndex=12\nAngle=15\nDropLength=3\nOpacity=8\n' >> demo/rain.ini
grep -q '^Jitter=[1-9]' demo/rain.ini || fail "the demo scene has no jittered region any more"
sed -e 's/^Direction=1/Direction=0/' demo/scene.ini > demo/up.ini
grep -q '^Period=300' demo/up.ini || fail "the demo scene has no Period other than 360 any more"

# The four loops: small, 15 frames a second, at most 6 seconds.
for scene in scene snow rain up; do
  expect_exit 0 "$tool" video "demo/$scene.ini" -o "$scene.webm" --fit 240x136 --fps 15 --max-seconds 6
  frames=$(loop_frames)
  [ -n "$frames" ] || { fail "$scene: no loop length said ($(cat err.txt))"; continue; }
  check probe "$scene.webm" vp9 15 "$frames" || fail "$scene: format"
  check seam "$scene.webm" || fail "$scene: seam"
  grep -q $'\r' err.txt && fail "$scene: a progress bar on stderr that is no terminal"
done

# A plain recording matches render's frames at the same step, within the encoder's loss.
expect_exit 0 "$tool" video demo/scene.ini -o plain.webm --seconds 2 --fps 25 --no-weather --fit 240x136
check probe plain.webm vp9 25 50 || fail "plain: format"
expect_exit 0 "$tool" render demo/scene.ini -o rendered --frames 50 --step-ms 40 --no-weather --fit 240x136
check match plain.webm rendered 35 || fail "plain: frames unlike render's"

# H.264 in MP4, where Debian's openh264 plugin is installed.
if gst-inspect-1.0 openh264enc >/dev/null 2>&1 || [ -e /usr/lib/x86_64-linux-gnu/gstreamer-1.0/libgstopenh264.so ]; then
  expect_exit 0 "$tool" video demo/scene.ini -o plain.MP4 --seconds 1 --fit 240x136
  check probe plain.MP4 h264 30 30 || fail "mp4: format"
fi

# An odd size is made even, and said.
expect_exit 0 "$tool" video demo/scene.ini -o odd.webm --seconds 1 --fit 241x137
grep -q '240x136' err.txt || fail "odd --fit: not said ($(cat err.txt))"
[ "$(ffprobe -v error -show_entries stream=width,height -of csv=p=0 odd.webm)" = "240,136" ] || fail "odd --fit: not 240x136"

# Usage errors (2), and outputs that cannot be written or scenes that do not load (1), each
# leaving what was there.
expect_exit 2 "$tool" video demo/scene.ini -o clip.avi
grep -q '.webm or .mp4' err.txt || fail "a wrong ending is not explained"
expect_exit 2 "$tool" video demo/scene.ini -o x.webm --seconds 2 --max-seconds 3
expect_exit 2 "$tool" video demo/scene.ini -o x.webm --quality 101
expect_exit 2 "$tool" video demo/scene.ini -o x.webm --fps 0
expect_exit 1 "$tool" video demo/scene.ini -o no/such/folder/x.webm --seconds 1 --fit 64x36
grep -q 'no/such/folder/x.webm' err.txt || fail "an unwritable video is not named ($(cat err.txt))"
echo "kept" > kept.webm
expect_exit 1 "$tool" video demo/missing.ini -o kept.webm --seconds 1
[ "$(cat kept.webm)" = "kept" ] || fail "a failed video replaced the file"
[ -e kept.webm.part ] && fail "a failed video left its partial file"
# A loop that cannot fit is refused with a reason.
sed -e 's/^Period=300/Period=359/' demo/scene.ini > demo/long.ini
expect_exit 1 "$tool" video demo/long.ini -o long.webm --max-seconds 1
grep -q 'max-seconds' err.txt || fail "a loop too long is not explained ($(cat err.txt))"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "video: all checks passed"
