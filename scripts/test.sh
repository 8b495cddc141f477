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
# Each prints the coverage its seed corpus reaches and where the run ended
# (edges "cov:" and executions), so that a target that sees little shows.
if compgen -G "tests/fuzz/*_fuzz.cpp" >/dev/null; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOLT_SANITIZE=ON -DZOLT_FUZZ=ON -DZOLT_WERROR=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  fuzz_targets=()
  for src in tests/fuzz/*_fuzz.cpp; do fuzz_targets+=("$(basename "$src" .cpp)"); done
  cmake --build build-fuzz -j "$jobs" --target "${fuzz_targets[@]}"
  fuzz_seconds=${ZOLT_FUZZ_SECONDS:-60}
  for name in "${fuzz_targets[@]}"; do
    corpus="tests/fuzz/corpus/${name%_fuzz}"
    work="build-fuzz/corpus-${name%_fuzz}"
    log="build-fuzz/$name.log"
    mkdir -p "$work"
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    echo "fuzzing $name for ${fuzz_seconds}s"
    status=0
    "build-fuzz/$name" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix=build-fuzz/ "$work" >"$log" 2>&1 || status=$?
    seeds=$(grep -m1 -o 'INITED cov: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
    final=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
    echo "  $name: cov: ${seeds:-?} from the seeds, cov: ${final:-?} at the end, ${runs:-?} executions"
    if [ "$status" -ne 0 ]; then
      tail -n 40 "$log"
      exit "$status"
    fi
  done
fi
