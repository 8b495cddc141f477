#!/usr/bin/env bash
# Merges what the fuzzers found into the corpus kept in the tree: for each
# target, the inputs of build-fuzz/corpus-NAME (grown by scripts/test.sh or
# by a longer run) that reach new coverage are added to tests/fuzz/corpus/NAME
# (libFuzzer's -merge=1 keeps only those). Names given choose the targets
# ("plot receive"); without, every target built in build-fuzz.
# A longer run of one target, then its merge:
#   build-fuzz/plot_fuzz -max_total_time=3600 build-fuzz/corpus-plot
#   scripts/fuzz_merge.sh plot
set -euo pipefail
cd "$(dirname "$0")/.."
names=("$@")
if [ "${#names[@]}" -eq 0 ]; then
  for src in tests/fuzz/*_fuzz.cpp; do names+=("$(basename "$src" _fuzz.cpp)"); done
fi
for name in "${names[@]}"; do
  target="build-fuzz/${name}_fuzz"
  found="build-fuzz/corpus-$name"
  if [ ! -x "$target" ] || [ ! -d "$found" ]; then
    echo "skipping $name: no $target or $found" >&2
    continue
  fi
  mkdir -p "tests/fuzz/corpus/$name"
  before=$(find "tests/fuzz/corpus/$name" -type f | wc -l)
  "$target" -merge=1 -timeout=10 -rss_limit_mb=2048 "tests/fuzz/corpus/$name" "$found" >"build-fuzz/merge-$name.log" 2>&1
  after=$(find "tests/fuzz/corpus/$name" -type f | wc -l)
  echo "$name: $before inputs, now $after"
done
