#!/usr/bin/env bash
# tools/runChecked.sh COMMAND [ARGS...]: runs one engine process for a test
# and passes its output on; when it ends with any status but 0 (a crash at
# quit, after the verdict was printed, included) it adds a "FAIL:" line. A
# test that passes on an output line ignores the exit status, so every test
# that starts the engine starts it through this.
"$@"
status=$?
if [ "$status" -ne 0 ]; then
  if [ "$status" -gt 128 ]; then
    echo "FAIL: $(basename "$1") ended by signal $((status - 128)) (status $status)"
  else
    echo "FAIL: $(basename "$1") ended with status $status"
  fi
fi
exit "$status"
