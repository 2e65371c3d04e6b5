#!/usr/bin/env bash
# Our own programs must hold no scene package: the scan of a player would otherwise find a marker
# in the program's image before the scene appended to it.
set -euo pipefail
tool=$1
shift
status=0
for program in "$tool" "$@"; do
  if [ ! -f "$program" ]; then echo "FAIL: $program was not built"; status=1; continue; fi
  set +e
  message=$("$tool" extract "$program" /dev/null 2>&1)
  code=$?
  set -e
  if [ "$code" -ne 1 ] || ! grep -q "no scene package" <<<"$message"; then
    echo "FAIL: $program: $message (exit $code)"
    status=1
  else
    echo "ok: $program holds no package"
  fi
done
exit $status
