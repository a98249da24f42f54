#!/usr/bin/env bash
# Runs every bench/scripts/NAME.cs with the interpreter and NAME.lua with
# lua5.4, and prints both wall times (best of three) and their ratio.
# Usage: bench/runScripts.sh [build dir, default build]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/${1:-build}/bench/scriptBench"
[ -x "$bin" ] || { echo "missing $bin (build with benchmarks on)" >&2; exit 1; }
printf "%-12s %10s %10s %8s   %s\n" script script_s lua_s ratio "outputs (script | lua)"
for cs in "$root"/bench/scripts/*.cs; do
   name=$(basename "$cs" .cs)
   lua="$root/bench/scripts/$name.lua"
   # Best of three runs each: the machine is shared.
   t_s=; t_l=
   for _ in 1 2 3; do
      out_s=$("$bin" --run "$cs" 2>/tmp/scriptBench.$$)
      t=$(tail -n1 /tmp/scriptBench.$$)
      if [ -z "$t_s" ] || (( $(echo "$t < $t_s" | bc -l) )); then t_s=$t; fi
      start=$(date +%s.%N)
      out_l=$(lua5.4 "$lua")
      end=$(date +%s.%N)
      t=$(echo "$end - $start" | bc -l)
      if [ -z "$t_l" ] || (( $(echo "$t < $t_l" | bc -l) )); then t_l=$t; fi
   done
   ratio=$(echo "$t_s / $t_l" | bc -l)
   printf "%-12s %10.3f %10.3f %8.2f   %s | %s\n" "$name" "$t_s" "$t_l" "$ratio" "$out_s" "$out_l"
done
rm -f /tmp/scriptBench.$$
