#!/usr/bin/env bash
# Reception speed beside `wc -l`: writes the benchmark's 1,000,000 monitor
# lines to a file, times `wc -l` on it, then runs the reception benchmark
# (map screen and list screen) and prints both figures in lines per second
# and as ratios to the `wc -l` rate measured in the same run.
#
#   bench/receive_vs_wc.sh [build-directory]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target receive_bench >/dev/null
traffic=$(mktemp /tmp/zolt-traffic.XXXXXX)
trap 'rm -f "$traffic"' EXIT
"$build/receive_bench" --write-traffic "$traffic"
lines=$(wc -l <"$traffic")
start=$(date +%s.%N)
for _ in 1 2 3 4 5; do wc -l "$traffic" >/dev/null; done
end=$(date +%s.%N)
wc_rate=$(awk -v l="$lines" -v s="$start" -v e="$end" 'BEGIN { printf "%d", l * 5 / (e - s) }')
echo "wc -l:            $wc_rate lines/s ($lines lines, $(du -h "$traffic" | cut -f1))"
# The benchmark prints rates as 512.3k/s or 1.2M/s; each is also given as a
# ratio to the `wc -l` rate of this run.
"$build/receive_bench" --benchmark_format=console 2>/dev/null |
  awk -v wc="$wc_rate" '/^BM_/ { for (i = 1; i <= NF; i++) if ($i ~ /^lines_per_s=/) {
      rate = $i; sub("lines_per_s=", "", rate); sub("/s", "", rate)
      scale = rate ~ /M$/ ? 1e6 : (rate ~ /k$/ ? 1e3 : 1); sub("[kM]$", "", rate)
      printf "%-38s %9d lines/s  %.4fx wc -l\n", $1, rate * scale, rate * scale / wc } }'
