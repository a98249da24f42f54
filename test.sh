#!/usr/bin/env bash
# Sets up the machine, builds the engine and runs every test: once with the
# engine heap, a short fuzz of every outside-input reader, and the unit tests
# once more under AddressSanitizer and UBSan with the heap off.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
tools/deps.sh
tools/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUESSA_ENGINE_HEAP=ON
ctest --test-dir build -j"$jobs" --output-on-failure --timeout 300
tools/fuzz.sh 15
tools/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DQUESSA_ENGINE_HEAP=OFF -DQUESSA_SANITIZE=ON -DQUESSA_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan -j"$jobs" --output-on-failure --timeout 600 -L unit
