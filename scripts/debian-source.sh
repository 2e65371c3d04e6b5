#!/usr/bin/env bash
# Brings the source of a Debian package into DIR (unpacked, Debian's patches applied), for the
# builds Debian ships no library for: libjpeg-turbo for the Windows players (MinGW-w64) and the
# studio's WebAssembly module, zlib and libpng for the module. Adds a deb-src copy of the
# system's Debian sources entry when there is none, so a fresh machine needs no hand step.
# MARKER is a file the unpacked source must hold (to know it is there already).
# Usage: debian-source.sh PACKAGE MARKER DIR
set -euo pipefail
package=${1:?usage: debian-source.sh PACKAGE MARKER DIR}
marker=${2:?usage: debian-source.sh PACKAGE MARKER DIR}
dir=${3:?usage: debian-source.sh PACKAGE MARKER DIR}
me=$(basename "$0")
if [ -f "$dir/$marker" ]; then exit 0; fi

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
    echo "$me: no Debian sources entry found to copy as deb-src" >&2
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
# fetch [VERSION]: the newest source, or the one of that version. apt-get source warns when it
# downloads as root without a sandbox user; that is harmless here.
fetch() {
  rm -rf "${work:?}"/*
  (cd "$work" && apt-get source -qq "$package${1:+=$1}" >/dev/null 2>>"$work.log")
}
fetched=0
if fetch; then
  fetched=1
else
  # The lists may predate the deb-src entry (added by someone else): refresh once and retry.
  $SUDO apt-get update -qq
  if fetch; then fetched=1; fi
fi
if [ $fetched -eq 0 ]; then
  # A mirror may list a security update whose files it does not hold (a 404): the other
  # versions it lists, newest first, serve as well for a static build of the library.
  for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -urV); do
    if fetch "$version"; then
      echo "$me: the newest $package source could not be fetched; took version $version"
      fetched=1
      break
    fi
  done
fi
if [ $fetched -eq 0 ]; then
  cat "$work.log" >&2
  rm -f "$work.log"
  echo "$me: apt-get source $package failed" >&2
  exit 1
fi
rm -f "$work.log"
unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)
if [ -z "$unpacked" ] || [ ! -f "$unpacked/$marker" ]; then
  echo "$me: apt-get source $package left no folder holding $marker" >&2
  exit 1
fi
rm -rf "$dir"
mv "$unpacked" "$dir"
echo "$package source: $(basename "$unpacked") in $dir"
