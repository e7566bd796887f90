#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for at least FUZZ_RUNS inputs
# (1,000,000 unless told), side by side, from a copy of its seed corpus and
# regression inputs, so that nothing in the repository is written. A fault
# fails the script and names the input that found it, which then belongs in
# fuzz/regressions/<target>/, where the replay tests run it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

runs="${FUZZ_RUNS:-1000000}"
# A safety bound only: each target takes about three minutes here.
max_seconds="${FUZZ_MAX_SECONDS:-1800}"
seed="${FUZZ_SEED:-1}"
targets=(framing_fuzz dispatch_fuzz load_fuzz)
# The longest input of each: a line that brings a few block records, a full
# receive buffer of replies, and a file of two block records (or fifteen
# older ones). Longer seeds are cut to it here; the replay tests run them
# whole.
declare -A max_len=([framing_fuzz]=4096 [dispatch_fuzz]=2100 [load_fuzz]=1100)

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
  -DVELMORA_BUILD_QT=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz -j"$(nproc)" --target "${targets[@]}"

work="$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The targets' own files (and what an input that ends a target leaves).
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

# A small quarantine and no fill of new blocks keep every input cheap; the
# allocation stacks are short, so replay a fault in the sanitizer build for
# the whole story. Leaks are looked for by the replay tests under ASan, not
# after every input.
export ASAN_OPTIONS=quarantine_size_mb=16:max_malloc_fill_size=0:malloc_context_size=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus" "$work/$t/artifacts"
  cp fuzz/corpus/"$t"/* "$work/$t/corpus/"
  if compgen -G "fuzz/regressions/$t/*" >/dev/null; then
    cp fuzz/regressions/"$t"/* "$work/$t/corpus/"
  fi
  (
    start=$(date +%s)
    status=0
    build/fuzz/fuzz/"$t" -runs="$runs" -max_total_time="$max_seconds" -max_len="${max_len[$t]}" \
      -seed="$seed" -timeout=30 -detect_leaks=0 -print_final_stats=1 \
      -artifact_prefix="$work/$t/artifacts/" "$work/$t/corpus" >"$work/$t/log" 2>&1 || status=$?
    echo "$status $(( $(date +%s) - start ))" >"$work/$t/result"
  ) &
done
wait

failed=0
faults=0
for t in "${targets[@]}"; do
  read -r status seconds <"$work/$t/result"
  done_runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$work/$t/log" | tail -1)
  if [ "$status" -ne 0 ]; then
    failed=1
    faults=$((faults + 1))
    echo "$t: FAULT after ${seconds}s"
    grep -E "ERROR|SUMMARY|Test unit written|the load did not end" "$work/$t/log" || tail -40 "$work/$t/log"
    for a in "$work/$t/artifacts"/*; do
      [ -e "$a" ] || continue
      mkdir -p "build/fuzz/artifacts/$t"
      cp "$a" "build/fuzz/artifacts/$t/"
      echo "$t: the input is build/fuzz/artifacts/$t/$(basename "$a")"
    done
  elif [ "${done_runs:-0}" -lt "$runs" ]; then
    failed=1
    faults=$((faults + 1))
    echo "$t: only ${done_runs:-0} of $runs inputs within ${max_seconds}s"
  else
    echo "$t: $done_runs inputs in ${seconds}s, no fault"
  fi
done
echo "fuzz: $(( ${#targets[@]} - faults )) passed, $faults failed"
exit "$failed"
