#!/usr/bin/env bash
# tools/fuzz.sh [seconds]: builds the libFuzzer targets (tools/buildSanitized.sh)
# and runs each briefly from its seed corpus (fuzz/corpus/<target>/ when
# present), as many at once as there are processors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-15}
"$root/tools/buildSanitized.sh"

# One target: its log is shown only when it fails.
fuzzOne() {
  local target=$1 seconds=$2 root=$3 name work status=0
  name=$(basename "$target")
  work=$(mktemp -d)
  local corpus=("$work")
  [[ -d "$root/fuzz/corpus/$name" ]] && corpus+=("$root/fuzz/corpus/$name")
  (cd "$work" && ASAN_OPTIONS=detect_leaks=0 "$target" -seed=1 -max_total_time="$seconds" -print_final_stats=0 "${corpus[@]}" >"$work/log" 2>&1) || status=$?
  if [[ $status -ne 0 ]]; then
    tail -40 "$work/log"
    echo "fuzz: $name failed"
  else
    echo "fuzz: $name ran ${seconds}s"
  fi
  rm -rf "$work"
  return "$status"
}
export -f fuzzOne
printf '%s\n' "$root"/build-san/fuzz/*Fuzz | xargs -P "$(nproc)" -I{} bash -c 'fuzzOne "$@"' _ {} "$seconds" "$root"
