#!/usr/bin/env bash
# `calmora web` for real: the zip it writes (the page, the two hosts' manifests, the preview
# picture), its refusals, and the page in Debian's headless chromium from file:// (driven by
# playwright-core, as the studio's browser test installs it): moving inside the water only,
# still while hidden, and on a pinned clock drawing `calmora render`'s frame. The studio's
# "Download web wallpaper" gives the same zip as `calmora web`, byte for byte.
# Usage: wallpaper_test.sh CALMORA DEMO_DIR PLAYWRIGHT_DIR WORK
set -euo pipefail
calmora=$(realpath "$1") demo=$(realpath "$2") playwright=$(realpath -m "$3") WORK=$(realpath -m "$4")
here=$(cd "$(dirname "$0")" && pwd)
[ -f "$(dirname "$calmora")/studio/wallpaper/calmora-wallpaper.js" ] || { echo "SKIP: the build made no web wallpaper engine"; exit 77; }
source "$here/../support/chromium.sh"

echo "== the zip"
expect_exit 0 "$calmora" web "$demo/Demo.qvp" -o demo.zip
mkdir page
python3 -m zipfile -e demo.zip page
[ "$(cd page && ls | sort | tr '\n' ' ')" = "LivelyInfo.json index.html preview.jpg project.json " ] ||
  fail "the zip holds: $(ls page)"
python3 - page <<'PY' || fail "the manifests are not what the hosts read"
import json, sys
lively = json.load(open(sys.argv[1] + "/LivelyInfo.json", encoding="utf-8"))
engine = json.load(open(sys.argv[1] + "/project.json", encoding="utf-8"))
assert lively["FileName"] == "index.html" and lively["Type"] == 1 and lively["Title"] == "Lake at dusk", lively
assert lively["Thumbnail"] == "preview.jpg", lively
assert engine["type"] == "web" and engine["file"] == "index.html" and engine["preview"] == "preview.jpg", engine
assert engine["title"] == "Lake at dusk", engine
PY
[ "$(/usr/bin/identify -format '%m %wx%h' page/preview.jpg)" = "JPEG 512x288" ] ||
  fail "the preview is $(/usr/bin/identify -format '%m %wx%h' page/preview.jpg), expected the first frame 512 wide"
grep -q 'wasm' page/index.html || fail "the page carries no engine"
echo "ok: index.html, LivelyInfo.json, project.json, preview.jpg"

echo "== refusals"
expect_exit 2 "$calmora" web "$demo/Demo.qvp" -o demo.html
grep -q '\.zip' err.txt || fail "a wrong ending is not explained ($(cat err.txt))"
echo kept > kept.zip
expect_exit 1 "$calmora" web "$demo/missing.qvp" -o kept.zip
[ "$(cat kept.zip)" = kept ] || fail "a scene that does not load replaced the zip"
expect_exit 1 "$calmora" web "$demo/Demo.qvp" -o no/such/folder/x.zip
grep -q 'no/such/folder/x.zip' err.txt || fail "an unwritable zip is not named ($(cat err.txt))"
# A tool whose studio has no wallpaper engine names the missing file.
mkdir -p lone/studio
cp "$calmora" lone/calmora
cp "$(dirname "$calmora")/studio/index.html" lone/studio/
expect_exit 1 lone/calmora web "$demo/Demo.qvp" -o lone.zip
grep -q 'studio/wallpaper/.* is missing' err.txt || fail "the missing engine is not named ($(cat err.txt))"
[ ! -e lone.zip ] || fail "a zip was written without an engine"

echo "== the page in chromium, from file://"
start_studio "$calmora"
node "$here/wallpaper_test.js" "$playwright" page/index.html "$WORK" "$STUDIO_URL" "$demo/Demo.qvp" || fail "the page in chromium"
cmp -s studio-wallpaper.zip demo.zip && echo "ok: the studio's web wallpaper is calmora web's, byte for byte" ||
  fail "the studio's web wallpaper differs from calmora web's"
# The water of the demo starts at row 252 of 450: row 151.2 of 270.
/usr/bin/python3 - shot-1.png shot-2.png <<'PY' || fail "the screenshots a second apart"
import subprocess, sys
import numpy
def pixels(path):
    raw = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return numpy.frombuffer(raw, dtype=numpy.uint8).reshape(270, 480, 3).astype(int)
changed = numpy.nonzero(numpy.abs(pixels(sys.argv[1]) - pixels(sys.argv[2])).sum(axis=2))
rows = changed[0]
assert len(rows) > 1000, f"only {len(rows)} pixels changed in a second"
assert rows.min() >= 151, f"a pixel above the water changed (row {rows.min()})"
print(f"ok: {len(rows)} pixels changed in a second, all in the water (rows {rows.min()} to {rows.max()})")
PY
frame=$(cat pinned.txt 2>/dev/null || echo 0)
if [ "$frame" -gt 0 ]; then
  "$calmora" render "$demo/Demo.qvp" -o rendered --frames "$frame" --step-ms 40 --seed 3 --fit 480x270
  /usr/bin/convert "$(printf 'rendered/frame-%04d.png' "$frame")" -depth 8 rgb:rendered.rgb
  cmp -s rendered.rgb pinned.rgb && echo "ok: the pinned page's frame $frame is calmora render's, byte for byte" ||
    fail "the pinned page's frame $frame differs from calmora render's"
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "web: all checks passed"
