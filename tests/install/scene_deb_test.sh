#!/usr/bin/env bash
# `calmora pack SCENE.ini --deb`: the package calmora-scene-NAME with the hack, its option file
# and its desktop entry, the player's Depends, the name and version rules; as root it is
# installed with apt-get, the installed hack carries the scene, and removing it leaves nothing.
# Usage: scene_deb_test.sh CALMORA   (the build tree's: it finds calmora-player and its .depends)
set -euo pipefail
CALMORA=$1
WORK=$(mktemp -d /tmp/calmora-scene-deb-XXXXXX)
chmod 755 "$WORK"
installed=0
finish() {
  local status=$?
  [ $installed -eq 1 ] && apt-get -o DPkg::Lock::Timeout=300 remove -y calmora-scene-lake >/dev/null 2>&1
  if [ $status -eq 0 ]; then rm -rf "$WORK"; else echo "(work folder kept: $WORK)"; fi
}
trap finish EXIT
fail() { echo "FAIL: $*"; exit 1; }
expect_exit() {  # expect_exit CODE COMMAND...
  local want=$1 code=0; shift
  "$@" >/dev/null 2>"$WORK/err" || code=$?
  [ $code -eq "$want" ] || fail "$* exited $code, not $want: $(cat "$WORK/err")"
}

"$CALMORA" demo-scene "$WORK/demo" >/dev/null
scene=$WORK/demo/scene.ini
title=$(sed -n 's/^Title *= *//p' "$scene" | head -1)

echo "== the default name (the scene's folder) and version"
mkdir -p "$WORK/My_Lake"
cp "$WORK"/demo/* "$WORK/My_Lake/"
"$CALMORA" pack "$WORK/My_Lake/scene.ini" --deb -o "$WORK/default.deb" 2>/dev/null || fail "pack --deb failed"
name=mylake
[ "$(dpkg-deb --field "$WORK/default.deb" Package)" = "calmora-scene-$name" ] || fail "the package is not calmora-scene-$name"
[ "$(dpkg-deb --field "$WORK/default.deb" Version)" = "1.0" ] || fail "the default version is not 1.0"

echo "== --name, --version and the package's files"
"$CALMORA" pack "$scene" --deb --name " L_a k e!" --version 2.3+x1 -o "$WORK/lake.deb" 2>/dev/null || fail "pack --deb --name failed"
[ "$(dpkg-deb --field "$WORK/lake.deb" Package)" = "calmora-scene-lake" ] || fail "--name was not lowered and cut"
[ "$(dpkg-deb --field "$WORK/lake.deb" Version)" = "2.3+x1" ] || fail "--version was not taken"
[ "$(dpkg-deb --field "$WORK/lake.deb" Depends)" = "$(cat "$(dirname "$CALMORA")/calmora-player.depends")" ] ||
  fail "the Depends are not the player's"
contents=$(dpkg-deb --contents "$WORK/lake.deb" | awk '{print $1, $2, $6}' | grep -v '/$' | sort)
expected="-rw-r--r-- root/root ./usr/share/applications/screensavers/lake.desktop
-rw-r--r-- root/root ./usr/share/xscreensaver/config/lake.xml
-rwxr-xr-x root/root ./usr/libexec/xscreensaver/lake"
[ "$contents" = "$expected" ] || fail "the package holds: $contents"
dpkg-deb --extract "$WORK/lake.deb" "$WORK/root"
"$CALMORA" info "$WORK/root/usr/libexec/xscreensaver/lake" | grep -q '"Loaded": *true' || fail "the hack carries no scene"
python3 - "$WORK/root/usr/share/xscreensaver/config/lake.xml" "$title" <<'PY' || fail "the option file is wrong"
import sys, xml.etree.ElementTree as E
r = E.parse(sys.argv[1]).getroot()
assert r.get("name") == "lake", r.get("name")
assert r.get("_label") == sys.argv[2], r.get("_label")
assert r.find("_description").text.strip(), "no description"
PY
desktop=$WORK/root/usr/share/applications/screensavers/lake.desktop
for line in "TryExec=/usr/libexec/xscreensaver/lake" "Exec=/usr/libexec/xscreensaver/lake --root" "Name=$title" \
            "NoDisplay=true" "Type=Application" "Categories=Screensaver;"; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry lacks '$line'"
done

echo "== wrong names and versions"
expect_exit 1 "$CALMORA" pack "$scene" --deb --name "!!!" -o "$WORK/x.deb"
grep -q "no letter" "$WORK/err" || fail "an empty name was not explained"
expect_exit 2 "$CALMORA" pack "$scene" --deb --version "a.b" -o "$WORK/x.deb"
expect_exit 2 "$CALMORA" pack "$scene" --name lake -o "$WORK/x"
[ ! -e "$WORK/x.deb" ] || fail "a failed pack left $WORK/x.deb"

echo "== lintian (the scene's copyright and changelog are its author's to add)"
command -v lintian >/dev/null || fail "lintian is missing (scripts/packages.txt installs it)"
# The package as an installed tool makes it: the Debian package of calmora installs a stripped
# player, where the build tree's keeps its symbols.
prefix=$WORK/prefix/usr
mkdir -p "$prefix/bin" "$prefix/lib/calmora"
cp "$CALMORA" "$prefix/bin/calmora"
strip -o "$prefix/lib/calmora/calmora-player" "$(dirname "$CALMORA")/calmora-player"
cp "$(dirname "$CALMORA")/calmora-player.depends" "$prefix/lib/calmora/"
"$prefix/bin/calmora" pack "$scene" --deb --name lake -o "$WORK/installed.deb" 2>"$WORK/err" ||
  fail "pack --deb with the installed tool failed: $(cat "$WORK/err")"
# Exit 2 says it found errors; 1, that it could not check the package.
code=0
lintian --tag-display-limit 0 "$WORK/installed.deb" >"$WORK/lintian.log" 2>&1 || code=$?
cat "$WORK/lintian.log"
[ $code -ne 1 ] || fail "lintian could not check the package"
# The tag of each error and warning, but for the two the README accepts.
others=$(sed -n 's/^[EW]: [^ ]* \([^ ]*\).*/\1/p' "$WORK/lintian.log" | sort -u |
         grep -vxE 'no-copyright-file|no-changelog' || true)
[ -z "$others" ] || fail "lintian finds more than the copyright file and changelog the scene's author adds: $others"

if [ "$(id -u)" -eq 0 ] && ! dpkg -s calmora-scene-lake >/dev/null 2>&1; then
  echo "== apt-get install and remove"
  installed=1
  apt-get -o DPkg::Lock::Timeout=300 install -y "$WORK/lake.deb" >"$WORK/apt.log" 2>&1 || { cat "$WORK/apt.log"; fail "apt-get install failed"; }
  mapfile -t files < <(dpkg -L calmora-scene-lake)
  "$CALMORA" info /usr/libexec/xscreensaver/lake | grep -q '"Loaded": *true' || fail "the installed hack carries no scene"
  apt-get -o DPkg::Lock::Timeout=300 remove -y calmora-scene-lake >"$WORK/apt.log" 2>&1 || { cat "$WORK/apt.log"; fail "apt-get remove failed"; }
  installed=0
  for path in "${files[@]}"; do
    [ -e "$path" ] && [ "$path" != /. ] || continue
    [ -d "$path" ] && dpkg -S "$path" >/dev/null 2>&1 && continue
    fail "left after removal: $path"
  done
fi
echo "scene_deb_test: 1 passed, 0 failed"
