#!/usr/bin/env bash
# tools/fuzz.sh [--keep] [--jobs N] [seconds] [target...]: builds the libFuzzer
# targets (tools/buildSanitized.sh) and runs each for `seconds` (15 when not
# given) from its kept corpus (fuzz/corpus/<target>/), as many at once as
# --jobs says (the number of processors when not given). Without targets every
# one runs.
#
# CI runs them briefly. A campaign runs them long (`tools/fuzz.sh --keep 1200`):
# with --keep, the inputs the run found that reach coverage the kept corpus
# does not are added to fuzz/corpus/<target>/, so the short runs start from
# the depth the long one reached; commit them. An input that fails is kept in fuzz/findings/<target>/
# and printed in base64, so a failure in CI can be brought home.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
keep=0
jobs=$(nproc)
while [[ $# -gt 0 ]]; do
  case $1 in
    --keep) keep=1; shift ;;
    --jobs) jobs=$2; shift 2 ;;
    *) break ;;
  esac
done
seconds=${1:-15}
[[ $# -gt 0 ]] && shift
"$root/tools/buildSanitized.sh"

targets=()
if [[ $# -gt 0 ]]; then
  for name in "$@"; do targets+=("$root/build-san/fuzz/$name"); done
else
  targets=("$root"/build-san/fuzz/*Fuzz)
fi

# One target: its log is shown only when it fails; its last line says how many
# inputs ran and the coverage reached.
fuzzOne() {
  local target=$1 seconds=$2 root=$3 keep=$4 name work status=0 kept findings
  name=$(basename "$target")
  kept="$root/fuzz/corpus/$name"
  findings="$root/fuzz/findings/$name"
  work=$(mktemp -d)
  mkdir -p "$work/new" "$work/artifacts"
  local corpus=("$work/new")
  [[ -d "$kept" ]] && corpus+=("$kept")
  (cd "$work" && ASAN_OPTIONS=detect_leaks=0 "$target" -seed=1 -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "${corpus[@]}" >"$work/log" 2>&1) || status=$?
  local runs cov
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$work/log" | tail -1 | cut -d' ' -f2)
  if [[ $status -ne 0 ]]; then
    tail -40 "$work/log"
    mkdir -p "$findings"
    local artifact
    for artifact in "$work"/artifacts/*; do
      [[ -f "$artifact" ]] || continue
      cp "$artifact" "$findings/"
      echo "fuzz: $name input $(basename "$artifact") (base64): $(base64 -w0 "$artifact")"
    done
    echo "fuzz: $name failed after ${runs:-?} runs (kept in fuzz/findings/$name)"
  else
    echo "fuzz: $name ran ${seconds}s: ${runs:-?} runs, coverage ${cov:-?}"
  fi
  if [[ $keep -eq 1 ]]; then
    # Merging into the kept folder adds only the inputs that reach coverage it
    # does not: the hand-made seeds stay, and the corpus grows by what is new.
    local before after
    mkdir -p "$kept"
    before=$(find "$kept" -type f | wc -l)
    (cd "$work" && ASAN_OPTIONS=detect_leaks=0 "$target" -merge=1 "$kept" "$work/new" >"$work/mergeLog" 2>&1) || {
      tail -20 "$work/mergeLog"; echo "fuzz: $name corpus not merged"; rm -rf "$work"; return 1; }
    after=$(find "$kept" -type f | wc -l)
    echo "fuzz: $name corpus kept: $before inputs before, $after after merging"
  fi
  rm -rf "$work"
  return "$status"
}
export -f fuzzOne
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzzOne "$@"' _ {} "$seconds" "$root" "$keep"
