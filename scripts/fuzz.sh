#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz, then runs each target for a bounded time from its seed corpus fuzz/corpus/<target>.
# New inputs go to build-fuzz/corpus/<target>, so a longer run later starts where this one ended;
# an input that crashes a target is kept in build-fuzz/crashes. Exits 1 when any target crashed.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]    (default: 30 seconds for each target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(generator settings memo command_line lisp_reader table_file dxf_reader); fi

mkdir -p build-fuzz
if ! { cmake --preset fuzz && cmake --build --preset fuzz -j"$(nproc)"; } > build-fuzz/build.log 2>&1; then
  cat build-fuzz/build.log
  echo "fuzz: the targets do not build"
  exit 1
fi

mkdir -p build-fuzz/crashes
passed=0
failed=0
for target in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$target"
  log="build-fuzz/$target.log"
  status=0
  "build-fuzz/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/crashes/$target-" "build-fuzz/corpus/$target" "fuzz/corpus/$target" \
    > "$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "fuzz $target: ${runs:-?} executions in $seconds s, nothing found"
    passed=$((passed + 1))
  else
    echo "fuzz $target: FAILED after ${runs:-?} executions (exit $status); the input is in build-fuzz/crashes:"
    grep -E "ERROR|fault:|SUMMARY|runtime error" "$log" | head -5 | sed 's/^/  /'
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
