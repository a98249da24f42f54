#!/usr/bin/env bash
# tools/timeStages.sh: runs ./test.sh and prints a table of its stages: wall
# seconds, CPU seconds of the stage's processes and the load average at the
# stage's end (a busy machine stretches wall time, not CPU time). Run it as
# CI would, e.g. on two processors from an empty compiler cache:
#    CCACHE_DIR=$(mktemp -d) taskset -c 0,1 tools/timeStages.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "timeStages: $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg) at the start"
QUESSA_STAGE_LOG=$log "$root/test.sh"
status=$?
echo
awk -F'\t' '
   BEGIN { printf "%-18s %9s %9s %6s\n", "stage", "wall", "cpu", "load" }
   { printf "%-18s %9s %9s %6s\n", $1, clock($2), clock($3), $4; wall += $2; cpu += $3 }
   END { printf "%-18s %9s %9s\n", "total", clock(wall), clock(cpu) }
   function clock(s) { return sprintf("%d:%02d", int(s / 60), s % 60) }' "$log"
[[ $status -eq 0 ]] || echo "test.sh failed (status $status) after the last stage shown"
exit "$status"
