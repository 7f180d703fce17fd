#!/usr/bin/env bash
# Builds the libFuzzer harnesses and runs each for the given number of
# seconds, side by side (one process each), then prints one summary line per
# harness. Corpora grow in fuzz/work/<harness>/corpus (seeded from
# fuzz/seeds/<harness>); anything found lands in fuzz/work/<harness>/ as
# crash-*, leak-*, timeout-* or oom-* with its log beside it.
#
#   fuzz/run.sh <seconds> [harness...]      default: every fuzz_*.cpp
#
# Environment: CXX/CC (default clang++-14/clang-14), FUZZ_BUILD (build
# folder, default fuzz/build), FUZZ_JOBS (build jobs, default 3),
# FUZZ_TIMEOUT (seconds one input may take, default 30), FUZZ_KEEP_GOING=1
# (run in libFuzzer's fork mode and go on after a finding, which is still
# written out: for a known fault that would otherwise stop every run).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [[ $# -lt 1 || ! "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 <seconds> [harness...]" >&2
  exit 2
fi
seconds="$1"
shift
build="${FUZZ_BUILD:-$here/build}"
work="$here/work"

harnesses=("$@")
if [[ ${#harnesses[@]} -eq 0 ]]; then
  for f in "$here"/fuzz_*.cpp; do
    harnesses+=("$(basename "$f" .cpp)")
  done
fi

CC="${CC:-clang-14}" CXX="${CXX:-clang++-14}" \
  cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-3}" --target "${harnesses[@]}"

pids=()
for h in "${harnesses[@]}"; do
  mkdir -p "$work/$h/corpus"
  seeds=()
  [[ -d "$here/seeds/$h" ]] && seeds=("$here/seeds/$h")
  extra=()
  [[ -f "$here/$h.dict" ]] && extra=("-dict=$here/$h.dict")
  [[ "${FUZZ_KEEP_GOING:-0}" == 1 ]] && extra+=(-fork=1 -ignore_timeouts=1 -ignore_crashes=1 -ignore_ooms=1)
  ( cd "$work/$h" && exec "$build/$h" corpus "${seeds[@]}" "${extra[@]}" \
      -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-30}" -rss_limit_mb=2560 \
      -max_len=4096 -print_final_stats=1 -close_fd_mask=1 -artifact_prefix="$work/$h/" \
      >"$work/$h/log.txt" 2>&1 ) &
  pids+=($!)
done

status=0
for i in "${!harnesses[@]}"; do
  wait "${pids[$i]}" || status=1
done

for h in "${harnesses[@]}"; do
  log="$work/$h/log.txt"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
  corpus=$(ls "$work/$h/corpus" | wc -l)
  found=$(ls "$work/$h" | grep -E '^(crash|leak|timeout|oom|slow-unit)-' | tr '\n' ' ' || true)
  echo "$h: ${execs} runs, cov ${cov}, ft ${ft}, corpus ${corpus}, findings: ${found:-none}"
done
exit $status
