#!/usr/bin/env bash
# The Debian package: `cpack -G DEB` builds calmora_VERSION_ARCH.deb; lintian finds no error in it;
# its Depends provide exactly the libraries its programs need; apt-get installs it, the installed
# tool reads the installed demo hack and the hack runs in a window under Xvfb; apt-get remove
# leaves nothing of it behind. Installs into the system: root only (exit 77, a skip, otherwise).
# Usage: deb_test.sh BUILD_DIR PLAYER CALMORA HELPER
if [ "$(id -u)" -ne 0 ]; then echo "SKIP: installing a package needs root"; exit 77; fi
BUILD=$(cd "$1" && pwd)
PLAYER=$2 CALMORA=$3 HELPER=$4
. "$(dirname "$0")/../x11/common.sh"
need cpack lintian dpkg-deb apt-get readelf
if dpkg -s calmora >/dev/null 2>&1; then fail "calmora is already installed; remove it first"; fi

installed=0
remove_package() {
  local status=$?
  [ $installed -eq 1 ] && apt-get -o DPkg::Lock::Timeout=300 remove -y calmora >/dev/null 2>&1
  cleanup $status
}
trap remove_package EXIT

echo "== cpack -G DEB"
(cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/cpack" >"$WORK/cpack.log" 2>&1) ||
  { cat "$WORK/cpack.log"; fail "cpack failed"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
deb="$WORK/cpack/calmora_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$WORK/cpack")"
dpkg-deb --info "$deb"
depends=$(dpkg-deb --field "$deb" Depends)
[ -n "$depends" ] || fail "the package has no Depends"

echo "== lintian"
lintian --tag-display-limit 0 "$deb" >"$WORK/lintian.log" 2>&1 || true
cat "$WORK/lintian.log"
errors=$(grep -c '^E: ' "$WORK/lintian.log" || true)
warnings=$(grep -c '^W: ' "$WORK/lintian.log" || true)
echo "lintian: $errors errors, $warnings warnings"
[ "$errors" -eq 0 ] || fail "lintian reports $errors errors"

echo "== apt-get install"
cp "$deb" "$WORK/install.deb"; chmod 644 "$WORK/install.deb"
installed=1
apt-get -o DPkg::Lock::Timeout=300 install -y "$WORK/install.deb" >"$WORK/apt.log" 2>&1 || { cat "$WORK/apt.log"; fail "apt-get install failed"; }
mapfile -t files < <(dpkg -L calmora)
[ ${#files[@]} -gt 5 ] || fail "dpkg -L lists ${#files[@]} paths"

echo "== the Depends provide the libraries the programs need, and nothing more"
# The packages of Depends (alternatives and versions dropped).
mapfile -t packages < <(echo "$depends" | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/:.*//; s/ //g' | grep . | sort -u)
needed_packages=()
for file in "${files[@]}"; do
  [ -f "$file" ] && [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  for library in $(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    owner=
    for path in $(ldconfig -p | grep -F "$library (" | grep x86-64 | sed 's/.*=> //'); do
      for candidate in "$path" "$(realpath "$path")" "${path#/usr}" "/usr$path"; do
        owner=$(dpkg -S "$candidate" 2>/dev/null | head -1 | sed 's/:.*//') && [ -n "$owner" ] && break 2
      done
    done
    [ -n "$owner" ] || fail "$file needs $library, which no package provides"
    printf '%s\n' "${packages[@]}" | grep -qxF "$owner" || fail "$file needs $library of $owner, not in Depends: $depends"
    echo "$file: $library ($owner)"
    needed_packages+=("$owner")
  done
done
for package in "${packages[@]}"; do
  printf '%s\n' "${needed_packages[@]}" | grep -qxF "$package" || fail "Depends names $package, whose libraries nothing needs"
done
echo "Depends: $depends"

echo "== the installed programs"
/usr/bin/calmora info /usr/libexec/xscreensaver/calmora-demo >"$WORK/info.json" || fail "calmora info failed: $(cat "$WORK/info.json")"
grep -q '"Loaded": *true' "$WORK/info.json" || fail "the installed demo hack carries no scene"
man -w calmora >/dev/null && man -w 6 calmora-player >/dev/null || fail "man does not find the manual pages"
start_xvfb 640x480
"$HELPER" window 320 240 0 0 >"$WORK/window-id" &
window_pid=$!; PIDS+=($window_pid)
wait_for test -s "$WORK/window-id" || fail "the test window was not made"
id=$(head -1 "$WORK/window-id")
/usr/libexec/xscreensaver/calmora-demo -window-id "$id" >"$WORK/hack.log" 2>&1 &
hack=$!; PIDS+=($hack)
motion "$HELPER" 0 0 320 240 0 || fail "the installed hack drew no motion in its window alone: inside=$INSIDE outside=$OUTSIDE: $(cat "$WORK/hack.log")"
[ "$INSIDE" -gt 0 ] || fail "the installed hack drew no motion: $(cat "$WORK/hack.log")"
alive $hack || fail "the installed hack ended: $(cat "$WORK/hack.log")"
kill -TERM $hack
wait_for dead $hack || fail "SIGTERM did not end the hack"

echo "== apt-get remove"
apt-get -o DPkg::Lock::Timeout=300 remove -y calmora >"$WORK/apt.log" 2>&1 || { cat "$WORK/apt.log"; fail "apt-get remove failed"; }
installed=0
left=()
for path in "${files[@]}"; do
  [ -e "$path" ] || continue
  # Shared folders (/usr/bin, ...) stay when another package owns them.
  [ -d "$path" ] && dpkg -S "$path" >/dev/null 2>&1 && continue
  left+=("$path")
done
[ ${#left[@]} -eq 0 ] || fail "left after removal: ${left[*]}"
echo "deb_test: 1 passed, 0 failed"
