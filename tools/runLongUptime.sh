#!/usr/bin/env bash
# tools/runLongUptime.sh COMMAND [ARGS...]: runs a command as on a machine
# that has been up for 24.8 days: in a time namespace whose monotonic clock
# stands half a second short of 2^31 milliseconds (or of that plus a multiple
# of 2^32). The tick count a game reads is then past two thousand million,
# 128 ms coarse when a script stores it in single precision, and soon after
# start it turns negative as a signed number.
# Where the kernel or the sandbox offers no time namespace it says so and
# exits 77, which the test counts as skipped.
wrap=4294967296
now=$(python3 -c 'import time; print(int(time.monotonic() * 1000))')
target=$(( (now / wrap) * wrap + wrap / 2 - 500 ))
[ "$target" -gt "$now" ] || target=$(( target + wrap ))
offset=$(( (target - now) / 1000 ))
if ! unshare --user --map-root-user --time --monotonic "$offset" true 2>/dev/null; then
  echo "no time namespace here: skipped"
  exit 77
fi
exec unshare --user --map-root-user --time --monotonic "$offset" "$@"
