#!/usr/bin/env bash
# tools/fuzz.sh [seconds]: builds the libFuzzer targets with clang and runs each
# briefly from its seed corpus (fuzz/corpus/<target>/ when present).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-15}
"$root/tools/build.sh" build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUESSA_FUZZ=ON -DQUESSA_ENGINE_HEAP=OFF \
  -DQUESSA_TESTS=OFF -DQUESSA_BENCH=OFF -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
for target in "$root"/build-fuzz/fuzz/*Fuzz; do
  name=$(basename "$target")
  work=$(mktemp -d)
  corpus=("$work")
  [[ -d "$root/fuzz/corpus/$name" ]] && corpus+=("$root/fuzz/corpus/$name")
  echo "fuzz: $name for ${seconds}s"
  (cd "$work" && ASAN_OPTIONS=detect_leaks=0 "$target" -seed=1 -max_total_time="$seconds" -print_final_stats=0 "${corpus[@]}" >"$work/log" 2>&1) || {
    tail -40 "$work/log"; echo "fuzz: $name failed"; exit 1; }
  rm -rf "$work"
done
