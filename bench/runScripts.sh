#!/usr/bin/env bash
# Runs every bench/scripts/NAME.cs with the interpreter and NAME.lua with
# lua5.4, and prints both wall times and their ratio.
# Usage: bench/runScripts.sh [build dir, default build]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/${1:-build}/bench/scriptBench"
[ -x "$bin" ] || { echo "missing $bin (build with benchmarks on)" >&2; exit 1; }
printf "%-12s %10s %10s %8s   %s\n" script script_s lua_s ratio "outputs (script | lua)"
for cs in "$root"/bench/scripts/*.cs; do
   name=$(basename "$cs" .cs)
   lua="$root/bench/scripts/$name.lua"
   out_s=$("$bin" --run "$cs" 2>/tmp/scriptBench.$$)
   t_s=$(tail -n1 /tmp/scriptBench.$$)
   start=$(date +%s.%N)
   out_l=$(lua5.4 "$lua")
   end=$(date +%s.%N)
   t_l=$(echo "$end - $start" | bc -l)
   ratio=$(echo "$t_s / $t_l" | bc -l)
   printf "%-12s %10.3f %10.3f %8.2f   %s | %s\n" "$name" "$t_s" "$t_l" "$ratio" "$out_s" "$out_l"
done
rm -f /tmp/scriptBench.$$
