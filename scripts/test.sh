#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the sanitizer build;
# every build treats compiler warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLT_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOLT_SANITIZE=ON -DZOLT_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Fuzz targets: each parser of outside input runs for a bounded time under
# address and undefined-behaviour sanitizers; any finding fails the run.
# The fuzzing takes about ZOLT_FUZZ_MINUTES (default 20) of wall time
# whatever the machine: the targets run side by side, one for every two
# cores (at least one at a time), in rounds that share the time out, so
# that a machine of many cores fuzzes each target longer and one of two
# cores still ends in time. ZOLT_FUZZ_SECONDS sets each target's time instead.
# Each starts from its corpus in the tree (tests/fuzz/corpus/NAME) and grows
# a copy in build-fuzz/corpus-NAME; scripts/fuzz_merge.sh merges what a run
# found into the tree's corpus.
# Each prints the coverage its seed corpus reaches and where the run ended
# (edges "cov:" and executions), so that a target that sees little shows.
if compgen -G "tests/fuzz/*_fuzz.cpp" >/dev/null; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOLT_SANITIZE=ON -DZOLT_FUZZ=ON -DZOLT_WERROR=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  fuzz_targets=()
  for src in tests/fuzz/*_fuzz.cpp; do fuzz_targets+=("$(basename "$src" .cpp)"); done
  cmake --build build-fuzz -j "$jobs" --target "${fuzz_targets[@]}"
  side_by_side=$(((jobs + 1) / 2))
  [ "$side_by_side" -lt 1 ] && side_by_side=1
  [ "$side_by_side" -gt "${#fuzz_targets[@]}" ] && side_by_side=${#fuzz_targets[@]}
  fuzz_minutes=${ZOLT_FUZZ_MINUTES:-20}
  # The targets run in rounds of side_by_side: the time is shared by the
  # rounds, so that the last, part-filled round still ends within it.
  fuzz_rounds=$(((${#fuzz_targets[@]} + side_by_side - 1) / side_by_side))
  fuzz_seconds=${ZOLT_FUZZ_SECONDS:-$((fuzz_minutes * 60 / fuzz_rounds))}
  echo "fuzzing ${#fuzz_targets[@]} targets for ${fuzz_seconds}s each, $side_by_side at a time"

  fuzz_one() {
    local name=$1
    local corpus="tests/fuzz/corpus/${name%_fuzz}"
    local work="build-fuzz/corpus-${name%_fuzz}"
    local log="build-fuzz/$name.log"
    mkdir -p "$work"
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    "build-fuzz/$name" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/$name-" "$work" >"$log" 2>&1
  }

  fuzz_report() {
    local name=$1 status=$2
    local log="build-fuzz/$name.log"
    local seeds final runs
    seeds=$(grep -m1 -o 'INITED cov: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
    final=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
    echo "  $name: cov: ${seeds:-?} from the seeds, cov: ${final:-?} at the end, ${runs:-?} executions"
    if [ "$status" -ne 0 ]; then
      tail -n 40 "$log"
      return 1
    fi
  }

  declare -A fuzz_name_of=()
  fuzz_failed=0
  wait_for_one() {
    local pid status=0
    wait -n -p pid || status=$?
    fuzz_report "${fuzz_name_of[$pid]}" "$status" || fuzz_failed=1
    unset "fuzz_name_of[$pid]"
  }
  for name in "${fuzz_targets[@]}"; do
    while [ "${#fuzz_name_of[@]}" -ge "$side_by_side" ]; do wait_for_one; done
    echo "fuzzing $name"
    fuzz_one "$name" &
    fuzz_name_of[$!]=$name
  done
  while [ "${#fuzz_name_of[@]}" -gt 0 ]; do wait_for_one; done
  [ "$fuzz_failed" -eq 0 ] || exit 1
fi
