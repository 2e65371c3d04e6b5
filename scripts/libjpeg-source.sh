#!/usr/bin/env bash
# Brings the source of Debian's libjpeg-turbo into DIR (unpacked, patches applied), for the
# Windows cross build: Debian ships no MinGW build of the library, but its source package builds
# as one. Adds a deb-src copy of the system's Debian sources entry when there is none, so a fresh
# machine needs no hand step. Usage: libjpeg-source.sh DIR
set -euo pipefail
dir=${1:?usage: libjpeg-source.sh DIR}
if [ -f "$dir/CMakeLists.txt" ] && [ -f "$dir/jpeglib.h" ]; then exit 0; fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

has_deb_src() {
  grep -rqsE '^\s*Types:.*deb-src' /etc/apt/sources.list.d/*.sources 2>/dev/null && return 0
  grep -qsE '^\s*deb-src\s' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null && return 0
  return 1
}

if ! has_deb_src; then
  src=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    # deb822 form: the same entries with Types: deb-src.
    src=$(sed -E 's/^(\s*Types:).*/\1 deb-src/' /etc/apt/sources.list.d/debian.sources)
    echo "$src" | $SUDO tee /etc/apt/sources.list.d/calmora-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ] && grep -qsE '^\s*deb\s' /etc/apt/sources.list; then
    src=$(sed -nE 's/^\s*deb(\s)/deb-src\1/p' /etc/apt/sources.list)
    echo "$src" | $SUDO tee /etc/apt/sources.list.d/calmora-deb-src.list >/dev/null
  fi
  if [ -z "$src" ]; then
    echo "libjpeg-source.sh: no Debian sources entry found to copy as deb-src" >&2
    exit 1
  fi
  echo "Added a deb-src entry for Debian's sources; updating the package lists"
  $SUDO apt-get update -qq
fi
if ! command -v dpkg-source >/dev/null; then
  $SUDO apt-get install -y -qq --no-install-recommends dpkg-dev >/dev/null
fi

mkdir -p "$(dirname "$dir")"
work=$(mktemp -d "${dir%/}.fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
# apt-get source warns when it downloads as root without a sandbox user; that is harmless here.
if ! (cd "$work" && apt-get source -qq libjpeg-turbo >/dev/null 2>"$work/apt.log"); then
  # The lists may predate the deb-src entry (added by someone else): refresh once and retry.
  $SUDO apt-get update -qq
  (cd "$work" && apt-get source -qq libjpeg-turbo >/dev/null 2>"$work/apt.log") || { cat "$work/apt.log" >&2; exit 1; }
fi
unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n1)
if [ -z "$unpacked" ] || [ ! -f "$unpacked/CMakeLists.txt" ]; then
  echo "libjpeg-source.sh: apt-get source left no libjpeg-turbo folder" >&2
  exit 1
fi
rm -rf "$dir"
mkdir -p "$(dirname "$dir")"
mv "$unpacked" "$dir"
echo "libjpeg-turbo source: $(basename "$unpacked") in $dir"
