#!/usr/bin/env bash
# Sets up the machine, builds the engine and runs every test: once with the
# engine heap, then a clang build under AddressSanitizer and UBSan with the
# heap off runs a short fuzz of every outside-input reader and the unit and
# script tests once more.
#
# Each unit test binary runs whole, its cases shuffled, as one CTest entry:
# a case that leaks state into the next shows, and gtest's output names a
# failing case. Script tests run the real executable, one game per process.
#
# With QUESSA_STAGE_LOG set, each stage appends a line to that file: its name,
# seconds, CPU seconds and the load average at its end (tools/timeStages.sh).
set -euo pipefail
cd "$(dirname "$0")"
# Many tests wait on timers, sockets or a second process more than they
# compute, so more run at once than there are processors.
testJobs=$((2 * $(nproc) + 4))

stage() {
   local name=$1; shift
   local start cpu0 cpu1 status=0
   start=$(date +%s.%N)
   cpu0=$(childCpu)
   "$@" || status=$?
   cpu1=$(childCpu)
   [[ $status -eq 0 ]] || name="$name(failed)"
   if [[ -n ${QUESSA_STAGE_LOG:-} ]]; then
      awk -v name="$name" -v start="$start" -v end="$(date +%s.%N)" -v cpu0="$cpu0" -v cpu1="$cpu1" \
         -v load="$(cut -d' ' -f1 /proc/loadavg)" \
         'BEGIN { printf "%s\t%.0f\t%.0f\t%s\n", name, end - start, cpu1 - cpu0, load }' >>"$QUESSA_STAGE_LOG"
   fi
   return "$status"
}
# CPU seconds (user and system) of every finished child of this shell.
childCpu() {
   awk -v tick="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print ($14 + $15) / tick }' "/proc/$$/stat"
}

sanitized() { ASAN_OPTIONS=detect_leaks=0 "$@"; }

stage deps tools/deps.sh
stage build tools/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUESSA_ENGINE_HEAP=ON -DQUESSA_BENCH=ON
stage tests ctest --test-dir build -j"$testJobs" --output-on-failure --timeout 300
# The script reference in docs/ is what this engine says of itself.
stage reference tools/makeScriptReference.py --check build/quessa
stage build-san tools/buildSanitized.sh
stage fuzz tools/fuzz.sh 15
# The script tests run the real executable as a game: under the sanitizers
# they catch what only the executable's own start-up and main loop reach.
stage tests-san sanitized ctest --test-dir build-san -j"$testJobs" --output-on-failure --timeout 900 -L 'unit|script'
