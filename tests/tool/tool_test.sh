#!/usr/bin/env bash
# Runs the calmora tool for real, as a scene author would, and checks what it prints and writes.
set -euo pipefail
tool=$1
work=$2
source "$(dirname "$0")/checks.sh"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
json() { python3 -c "import json,sys; d=json.load(open('$1')); print(($2))"; }

# demo-scene is deterministic and packs into a scene that loads.
expect_exit 0 "$tool" demo-scene demo
expect_exit 0 "$tool" demo-scene demo2
for f in scene.ini snow.ini lake.jpg mask.png water.wav bird.wav; do
  cmp -s "demo/$f" "demo2/$f" || fail "demo-scene is not deterministic ($f)"
done
expect_exit 0 "$tool" pack demo/scene.ini -o demo.qvp
expect_exit 0 "$tool" info demo.qvp
cp out.txt info.json
[ "$(json info.json "d['Loaded']")" = "True" ] || fail "info: not loaded"
[ "$(json info.json "d['Picture']['Width'], d['Mask']['Height'], d['SoundCount'], len(d['WaveParams']), len(d['Sounds'])")" = "(800, 450, 2, 4, 8)" ] || fail "info: wrong sizes"
[ "$(json info.json "d['Sounds'][1]['FileName'], d['WaveParams'][0]['Reflection'], d['Weather']['Kind']")" = "('bird.wav', 1, 0)" ] || fail "info: wrong records"
[ "$(json info.json "sum(d['Mask']['RegionPixels'])")" = "360000" ] || fail "info: region pixels do not add up"
[ -s err.txt ] && fail "info wrote to stderr on success"

# info --fit resizes after the load.
expect_exit 0 "$tool" info demo.qvp --fit 1920x1080 --proportional
[ "$(python3 -c "import json; d=json.load(open('out.txt')); print(d['Picture']['Width'], d['Picture']['Height'], d['WaveParams'][1]['Amplitude'])")" = "1920 1080 7" ] \
  || fail "info --fit: $(head -c 200 out.txt)"

# A player with the scene appended: entry 0 the project, entry 1 empty, then the clips.
printf 'MZ fake player image\n' > player.exe
expect_exit 0 "$tool" pack demo/scene.ini --player player.exe -o Lake.scr
cmp -s <(head -c 21 Lake.scr) player.exe || fail "pack --player changed the player's image"
expect_exit 0 "$tool" info Lake.scr
expect_exit 0 "$tool" extract Lake.scr p.qvp "" s2.wav s3.wav
cmp -s p.qvp demo.qvp || fail "extract: entry 0 differs from the packed project"
cmp -s s2.wav demo/water.wav || fail "extract: entry 2 is not the first clip"
cmp -s s3.wav demo/bird.wav || fail "extract: entry 3 is not the second clip"
expect_exit 1 "$tool" pack demo/scene.ini --player Lake.scr -o Twice.scr

# pack -> unpack -> pack gives the same project bytes.
expect_exit 0 "$tool" unpack Lake.scr un
for f in scene.ini picture.jpg thumbnail.jpg mask.png sound1.wav sound2.wav; do [ -f "un/$f" ] || fail "unpack did not write $f"; done
expect_exit 0 "$tool" pack un/scene.ini -o again.qvp
cmp -s again.qvp demo.qvp || fail "pack, unpack and pack again gave different project bytes"

# Damaged input: a clear message and exit 1, never a crash.
head -c 5000 Lake.scr > cut.scr
cp Lake.scr short.scr; truncate -s -200000 short.scr
expect_exit 1 "$tool" info cut.scr
[ "$(json out.txt "d['Loaded'], d['Speed'], d['Picture']['Width'], d['Title'], d['SoundCount']")" = "(False, 100, 0, '', 0)" ] || fail "info of a file without a scene"
expect_exit 1 "$tool" extract short.scr x0 "" x2
grep -q "ends" err.txt || fail "extract of a cut package says nothing useful: $(cat err.txt)"
expect_exit 1 "$tool" extract player.exe y0
grep -qi "no scene package" err.txt || fail "extract without a package: $(cat err.txt)"
expect_exit 1 "$tool" info /nonexistent/file
expect_exit 1 "$tool" extract Lake.scr /nonexistent/dir/p.qvp
grep -q "/nonexistent/dir/p.qvp" err.txt || fail "extract does not name the unwritable target"
sed 's/Period=360/Period=0/' demo/scene.ini > demo/bad.ini
expect_exit 1 "$tool" pack demo/bad.ini -o bad.qvp
grep -q "bad.ini:[0-9]*: \[Wave1\] Period" err.txt || fail "pack error does not name file, line, section and key: $(cat err.txt)"
[ -e bad.qvp ] && fail "a failed pack left an output"
sed 's/^Amplitude=1$/Amplitdue=1/' demo/scene.ini > demo/typo.ini
expect_exit 1 "$tool" pack demo/typo.ini -o typo.qvp
grep -q "typo.ini:10: \[Wave1\] Amplitdue: unknown key; did you mean Amplitude?" err.txt || fail "a misspelt key: $(cat err.txt)"

# Values that hide what they seem to ask for are warnings; --strict makes them errors.
{ cat demo/scene.ini; printf '\n[Weather]\nKind=2\nCount=300\nDropLength=0\n'; } > demo/rain.ini
expect_exit 0 "$tool" pack demo/rain.ini -o rain.qvp
grep -q "warning: demo/rain.ini:[0-9]*: \[Weather\] DropLength: .*no rain will be seen" err.txt || fail "no warning for rain without streaks: $(cat err.txt)"
[ -s rain.qvp ] || fail "a warning kept pack from writing"
expect_exit 1 "$tool" pack demo/rain.ini --strict -o strict.qvp
grep -q "DropLength" err.txt || fail "--strict does not name the warning: $(cat err.txt)"
[ -e strict.qvp ] && fail "pack --strict wrote an output despite a warning"
expect_exit 0 "$tool" pack demo/scene.ini --strict -o strict.qvp
[ -s err.txt ] && fail "the demo scene is not clean: $(cat err.txt)"
cmp -s strict.qvp demo.qvp || fail "--strict changed the packed bytes"

# A soft-edged mask is refused with what to do about it; --snap-mask mends it.
mkdir -p soft
cp demo/scene.ini demo/lake.jpg demo/water.wav demo/bird.wav soft/
/usr/bin/convert demo/mask.png -blur 0x2 -depth 8 PNG24:soft/mask.png
expect_exit 1 "$tool" pack soft/scene.ini -o soft.qvp
grep -q "pixels have no region colour, within (" err.txt || fail "a soft mask: no count or box: $(cat err.txt)"
grep -q "calmora pack --snap-mask" err.txt || fail "a soft mask: no fix named: $(cat err.txt)"
expect_exit 0 "$tool" pack soft/scene.ini --snap-mask -o soft.qvp
grep -q "soft/mask.png: [1-9][0-9]* pixels snapped to the nearest region colour" err.txt || fail "--snap-mask does not say how many pixels changed: $(cat err.txt)"
expect_exit 0 "$tool" info soft.qvp

# info, render and bench take the authoring scene.ini as it is.
expect_exit 0 "$tool" info demo/scene.ini
cmp -s out.txt info.json || fail "info of scene.ini differs from info of the packed scene"
[ -s err.txt ] && fail "info of scene.ini wrote to stderr: $(cat err.txt)"
cp demo/scene.ini demo/UPPER.INI
expect_exit 0 "$tool" info demo/UPPER.INI
expect_exit 0 "$tool" render demo/snow.ini -o r-ini --frames 1
[ -f r-ini/frame-0001.png ] || fail "render of snow.ini wrote no frame"
expect_exit 0 "$tool" bench demo/scene.ini --frames 2
expect_exit 1 "$tool" info demo/typo.ini
grep -q "unknown key" err.txt || fail "info of a broken scene.ini: $(cat err.txt)"

# Usage errors: exit 2 with the usage on stderr, nothing on stdout.
expect_exit 2 "$tool"
expect_exit 2 "$tool" frobnicate
grep -q "usage:" err.txt || fail "no usage on stderr"
expect_exit 2 "$tool" info
expect_exit 2 "$tool" info demo.qvp --bogus
expect_exit 2 "$tool" render demo.qvp --frames 2
expect_exit 2 "$tool" studio --port 65536
expect_exit 2 "$tool" studio somewhere
# studio without its page beside the tool (nor installed): exit 1, saying where it looked.
mkdir -p lonely
cp "$tool" lonely/calmora
expect_exit 1 lonely/calmora studio --no-open --port 0
grep -q "share/calmora/studio" err.txt || fail "studio without its page: $(cat err.txt)"
expect_exit 2 "$tool" render demo.qvp -o r --frames zero
expect_exit 2 "$tool" info demo.qvp --fit 100by100
expect_exit 2 "$tool" extract demo.qvp
[ -s out.txt ] && fail "a usage error wrote to stdout"

# render: reproducible frames and a GIF; the seed drives the snow.
expect_exit 0 "$tool" pack demo/snow.ini -o snow.qvp
expect_exit 0 "$tool" render snow.qvp -o r1 --frames 3 --seed 5 --gif r1.gif
expect_exit 0 "$tool" render snow.qvp -o r2 --frames 3 --seed 5
expect_exit 0 "$tool" render snow.qvp -o r3 --frames 3 --seed 6
expect_exit 0 "$tool" render snow.qvp -o r4 --frames 3 --seed 5 --no-weather
[ -f r1/frame-0003.png ] && [ ! -f r1/frame-0004.png ] || fail "render wrote the wrong frames"
cmp -s r1/frame-0003.png r2/frame-0003.png || fail "render is not reproducible"
cmp -s r1/frame-0003.png r3/frame-0003.png && fail "the seed does not change the snow"
cmp -s r1/frame-0003.png r4/frame-0003.png && fail "--no-weather still shows the snow"
[ "$(/usr/bin/identify r1.gif | wc -l)" = "3" ] || fail "the GIF does not hold three frames"
[ "$(/usr/bin/identify -format '%w %h' r1/frame-0001.png)" = "800 450" ] || fail "frame size"
expect_exit 0 "$tool" render demo.qvp -o r5 --frames 2 --fit 400x300 --speed 0
[ "$(/usr/bin/identify -format '%w %h' r5/frame-0002.png)" = "400 300" ] || fail "render --fit size"
expect_exit 1 "$tool" render cut.scr -o r6 --frames 1

# bench prints its JSON and writes nothing.
expect_exit 0 "$tool" bench demo.qvp --frames 20
[ "$(json out.txt "sorted(d.keys())")" = "['Frames', 'Height', 'MemcpyMsMedian', 'Ratio', 'StepMsMedian', 'Width']" ] || fail "bench keys"

# The tool writes nothing but its outputs: with the temporary folders empty, no run of info,
# render, bench or unpack, on a bare project, a packed scene, or a damaged one, leaves anything.
mkdir -p quiet/tmp quiet/run
chmod 700 quiet/run
quiet() {  # quiet EXPECTED_EXIT command...: with both folders set, then without XDG_RUNTIME_DIR
  TMPDIR="$work/quiet/tmp" XDG_RUNTIME_DIR="$work/quiet/run" expect_exit "$@"
  TMPDIR="$work/quiet/tmp" expect_exit "$1" env -u XDG_RUNTIME_DIR "${@:2}"
  local left
  left=$(ls -A quiet/tmp quiet/run | grep -v ':$' | grep -v '^$' || true)
  [ -z "$left" ] || fail "'${*:2}' left files in the temporary folders: $left"
}
# short.scr: a clip cut off, which loads; cut.scr: no scene at all.
for scene in demo.qvp Lake.scr short.scr; do
  quiet 0 "$tool" info "$scene"
  quiet 0 "$tool" render "$scene" -o "quiet-r-$scene" --frames 1
  quiet 0 "$tool" bench "$scene" --frames 2
  quiet 0 "$tool" unpack "$scene" "quiet-u-$scene"
done
for scene in cut.scr; do
  quiet 1 "$tool" info "$scene"
  quiet 1 "$tool" render "$scene" -o "quiet-r-$scene" --frames 1
  quiet 1 "$tool" bench "$scene" --frames 2
  quiet 1 "$tool" unpack "$scene" "quiet-u-$scene"
done

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all tool checks passed"
