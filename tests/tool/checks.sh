# Shared by the tool's tests (sourced in their work folder): failures are counted, not fatal, so
# that one run reports every check that failed.
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_exit() {  # expect_exit CODE command...: stdout in out.txt, stderr in err.txt
  local want=$1; shift
  set +e
  "$@" >out.txt 2>err.txt
  local got=$?
  set -e
  [ "$got" -eq "$want" ] || fail "'$*' exited $got, expected $want ($(head -c 300 err.txt))"
}
