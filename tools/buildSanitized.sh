#!/usr/bin/env bash
# tools/buildSanitized.sh [cmake options...]: the clang build under
# AddressSanitizer and UBSan in build-san, with the engine heap off: the
# engine, its tests and the libFuzzer targets from the same objects, so the
# sanitized tests and the fuzzing cost one build between them. Debug keeps
# every check of the code; -O1 (the level the sanitizers are made for) runs
# the tests and the fuzzers about twice as fast as -O0, and line tables are
# all their reports need.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec "$root/tools/build.sh" build-san -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  -DQUESSA_ENGINE_HEAP=OFF \
  -DQUESSA_SANITIZE=ON -DQUESSA_FUZZ=ON -DQUESSA_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang "$@"
