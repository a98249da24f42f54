#!/usr/bin/env bash
# Sets up the machine, builds the engine and runs every test: once with the
# engine heap, a short fuzz of every outside-input reader, and the unit and
# script tests once more under AddressSanitizer and UBSan with the heap off.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
tools/deps.sh
tools/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUESSA_ENGINE_HEAP=ON
ctest --test-dir build -j"$jobs" --output-on-failure --timeout 300
# CTest gives every case its own process; running each binary whole, in a
# shuffled order, catches cases that leak state into the next.
whole() {
   local bin
   for bin in "$1"/tests/test_*; do
      [[ -x $bin ]] || continue
      "$bin" --gtest_shuffle --gtest_random_seed=1 --gtest_brief=1 || { echo "FAILED whole: $bin" >&2; exit 1; }
   done
}
whole build
tools/fuzz.sh 15
tools/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DQUESSA_ENGINE_HEAP=OFF -DQUESSA_SANITIZE=ON -DQUESSA_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0 whole build-asan
# The script tests run the real executable as a game: under the sanitizers
# they catch what only the executable's own start-up and main loop reach.
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan -j"$jobs" --output-on-failure --timeout 600 -L 'unit|script'
