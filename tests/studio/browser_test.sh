#!/usr/bin/env bash
# Calmora Studio in headless Chromium (Debian's chromium, driven by playwright-core from the npm
# registry, installed into the build tree at a pinned version): served by `calmora studio
# --no-open`, the demo scene opened and animated, a bad file refused, water painted onto a photo
# with the lasso and the wand, and the downloaded project file the one `calmora pack` makes from
# the photo, the downloaded mask and the same waves.
# The checked downloads are kept in EXPORT_DIR (emptied first) for the tests that run them.
# Usage: browser_test.sh CALMORA DEMO_DIR PLAYWRIGHT_DIR [EXPORT_DIR]
set -euo pipefail
calmora=$1 demo=$2 playwright=$3 exports=${4:-}
if [ -n "$exports" ]; then rm -rf "$exports"; mkdir -p "$exports"; fi
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/browser_start.sh"
browser_start studio "$playwright"

# A photo: sky in a gradient over 120 rows, then 80 rows of still water in one colour.
/usr/bin/convert -size 320x120 gradient:'#6080c0'-'#f0e0d0' \( -size 320x80 xc:'#204060' \) -append \
  -quality 95 "$WORK/photo.jpg"
# The same as a PNG; ImageMagick adds gamma and chromaticity chunks that no player applies.
/usr/bin/convert -size 320x120 gradient:'#6080c0'-'#f0e0d0' \( -size 320x80 xc:'#204060' \) -append "$WORK/photo.png"
# The same marked by the camera as to be turned a quarter clockwise (EXIF orientation 6).
python3 - "$WORK/photo.jpg" "$WORK/turned.jpg" <<'PY'
import struct, sys
jpeg = open(sys.argv[1], "rb").read()
tiff = b"II*\0" + struct.pack("<IH", 8, 1) + struct.pack("<HHIHH", 0x0112, 3, 1, 6, 0) + b"\0\0\0\0"
body = b"Exif\0\0" + tiff
open(sys.argv[2], "wb").write(jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body + jpeg[2:])
PY

# A PCM clip of half a second, and one that holds MPEG audio (format 0x55), which no player plays.
python3 - "$WORK" <<'PY'
import math, struct, sys
def wav(fmt, bits, data):
    chunk = struct.pack("<HHIIHH", fmt, 1, 8000, 8000 * bits // 8, bits // 8 or 1, bits)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(chunk) + 8 + len(data)) + b"WAVE" + b"fmt " + struct.pack("<I", len(chunk)) +
            chunk + b"data" + struct.pack("<I", len(data)) + data)
tone = b"".join(struct.pack("<h", int(8000 * math.sin(i * 0.3))) for i in range(4000))
open(sys.argv[1] + "/chime.wav", "wb").write(wav(1, 16, tone))
open(sys.argv[1] + "/compressed.wav", "wb").write(wav(0x55, 0, bytes(400)))
PY

players=$(dirname "$calmora")/studio/players
players_built=()
for p in calmora.scr calmora-player; do [ -f "$players/$p" ] && players_built+=("$p"); done
# The players the build made (the Windows one needs MinGW-w64), for the page to export onto.
export STUDIO_PLAYERS="${players_built[*]:-}"

start_studio "$calmora"
node "$here/browser_test.js" "$playwright" "$STUDIO_URL" "$demo" "$WORK"
if [ -n "${CALMORA_STUDIO_SHOTS:-}" ]; then cp "$WORK"/*.png "$CALMORA_STUDIO_SHOTS"/; fi

echo "== the downloaded project: the water painted, and the bytes calmora pack makes"
"$calmora" info "$WORK/studio.qvp" > "$WORK/info.json" || fail "the downloaded project does not load"
python3 - "$WORK/info.json" <<'PY' || fail "the downloaded project is not what was painted: $(cat "$WORK/info.json")"
import json, sys
info = json.load(open(sys.argv[1]))
pixels = info["Mask"]["RegionPixels"]
assert info["Picture"] == {"Width": 320, "Height": 200}, info["Picture"]
assert pixels[1] > 10000 and pixels[2] >= 320 * 78 and pixels[3] == 0 and pixels[4] == 0, pixels
for region in (0, 1):
    assert info["WaveParams"][region]["Period"] == 360, info["WaveParams"][region]
assert info["WaveParams"][0]["Amplitude"] == 12 and info["WaveParams"][1]["Amplitude"] == 4
assert info["WaveParams"][2]["Period"] == 0
assert info["Title"] == "Lake at noon", info["Title"]
weather = info["Weather"]
assert (weather["Kind"], weather["Count"], weather["DropLength"]) == (2, 300, 12), weather
PY
grep -q chime.wav "$WORK/info.json" || fail "the downloaded project does not name its sound: $(cat "$WORK/info.json")"
cat > "$WORK/scene.ini" <<'INI'
[Scene]
Title=Lake at noon
Picture=photo.jpg
Mask=mask.png
[Sound1]
File=chime.wav
PlayMode=2
MinInterval=1
[Weather]
Kind=2
Count=300
DropLength=12
[Wave1]
Amplitude=12
WaveCount=14
Speed=12
Direction=1
VertRipple=1
Perspective=1
Period=360
[Wave2]
Amplitude=4
WaveCount=14
Speed=12
Direction=1
VertRipple=1
Perspective=1
Period=360
INI
"$calmora" pack "$WORK/scene.ini" -o "$WORK/packed.qvp" || fail "calmora pack does not take the downloaded mask"
cmp "$WORK/packed.qvp" "$WORK/studio.qvp" || fail "the studio's project differs from calmora pack's"
echo "ok: the studio's project file is calmora pack's, byte for byte"
mkdir "$WORK/folder"
python3 -m zipfile -e "$WORK/studio.zip" "$WORK/folder" || fail "the scene folder's zip does not unzip"
"$calmora" pack "$WORK/folder/scene.ini" -o "$WORK/folder.qvp" || fail "calmora pack does not take the zipped folder"
cmp "$WORK/folder.qvp" "$WORK/studio.qvp" || fail "the zipped folder packs into another project than the studio's"
echo "ok: the zipped scene folder packs into the studio's project, byte for byte"
# As small as libpng and zlib make them: the mask within 10 % of `calmora unpack`'s, the zip deflated.
"$calmora" unpack "$WORK/studio.qvp" "$WORK/unpacked" || fail "calmora unpack does not take the studio's project"
python3 - "$WORK/studio.zip" "$WORK/folder/mask.png" "$WORK/unpacked/mask.png" <<'PY' || fail "the scene folder is larger than it should be"
import os, sys, zipfile
studio, unpacked = os.path.getsize(sys.argv[2]), os.path.getsize(sys.argv[3])
assert abs(studio - unpacked) <= unpacked / 10, f"mask.png is {studio} bytes, calmora unpack's {unpacked}"
methods = {i.filename: i.compress_type for i in zipfile.ZipFile(sys.argv[1]).infolist()}
assert methods["scene.ini"] == zipfile.ZIP_DEFLATED, methods
print(f"ok: the scene folder's mask.png is {studio} bytes (calmora unpack's {unpacked}), scene.ini deflated")
PY
cmp "$WORK/reopened.qvp" "$WORK/studio.qvp" || fail "the scene folder zipped by another tool opens as another project"
echo "ok: the scene folder zipped by another tool opens in the studio as the same project"
# The imported mask's two regions take the first wave a painted region gets; the title is the
# photo's file name.
{
  printf '[Scene]\nTitle=Photo\nPicture=photo.png\nMask=mask.png\n'
  for region in 1 2; do
    printf '[Wave%s]\nAmplitude=4\nWaveCount=14\nSpeed=12\nDirection=1\nVertRipple=1\nPerspective=1\nPeriod=360\n' $region
  done
} > "$WORK/png.ini"
"$calmora" pack "$WORK/png.ini" -o "$WORK/png-packed.qvp" || fail "calmora pack does not take the PNG photo"
cmp "$WORK/png-packed.qvp" "$WORK/png-photo.qvp" || fail "the studio's project of the PNG photo differs from calmora pack's"
echo "ok: the PNG photo with the imported mask is calmora pack's project, byte for byte"

exported=0
for pair in "calmora.scr studio.scr" "calmora-player studio-linux"; do
  set -- $pair
  [ -f "$players/$1" ] || continue
  "$calmora" pack "$WORK/scene.ini" --player "$players/$1" -o "$WORK/packed-$2"
  cmp "$WORK/packed-$2" "$WORK/$2" || fail "the studio's $2 differs from calmora pack --player $1"
  "$calmora" info "$WORK/$2" | grep -q '"Title": "Lake at noon"' || fail "$2 does not carry the scene"
  echo "ok: the studio's $2 is calmora pack --player $1's, byte for byte, with its clip"
  exported=$((exported + 1))
done
if [ -f "$players/calmora-player" ]; then
  # The photo was photo.jpg: the studio names the package after it, as pack after --name.
  "$calmora" pack "$WORK/scene.ini" --deb --name photo --player "$players/calmora-player" -o "$WORK/packed.deb"
  dpkg-deb --info "$WORK/studio.deb" >/dev/null || fail "dpkg-deb does not read the studio's package"
  listing() { dpkg-deb -c "$1" | awk '{print $1, $2, $3, $6}'; }
  diff <(listing "$WORK/packed.deb") <(listing "$WORK/studio.deb") || fail "the studio's package holds other files than pack --deb's"
  diff <(dpkg-deb -f "$WORK/packed.deb") <(dpkg-deb -f "$WORK/studio.deb") || fail "the studio's control fields differ from pack --deb's"
  mkdir "$WORK/deb"
  dpkg-deb -x "$WORK/studio.deb" "$WORK/deb"
  cmp "$WORK/deb/usr/libexec/xscreensaver/photo" "$WORK/studio-linux" || fail "the package's program is not the studio's Linux player"
  if command -v lintian >/dev/null; then
    tags() { lintian --tag-display-limit 0 "$1" 2>/dev/null | grep -E '^[EW]: ' | sed 's/^\([EW]: [^ ]*\) [^ ]*/\1/' | sort || true; }
    diff <(tags "$WORK/packed.deb") <(tags "$WORK/studio.deb") || fail "lintian says other things of the studio's package than of pack --deb's"
  fi
  echo "ok: the studio's .deb has pack --deb's files, modes and control fields"
fi
[ $exported -eq 2 ] || echo "note: only $exported of the two bare players is built (MinGW-w64 or the Linux player missing)"
if [ -n "$exports" ]; then
  for f in studio.qvp studio.scr studio-linux; do [ ! -f "$WORK/$f" ] || cp "$WORK/$f" "$exports/"; done
  echo "ok: the checked downloads are kept in $exports"
fi
