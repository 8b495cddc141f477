#!/usr/bin/env bash
# A scripted week of busy traffic: 241,920 monitor lines, one every 2.5
# seconds of virtual time, through `zolt --headless --script`, timed with
# `/usr/bin/time -v` (wall clock and peak memory).
#
#   bench/replay_week.sh [build-directory ...]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
[ $# -gt 0 ] || set -- build
work=$(mktemp -d /tmp/zolt-week.XXXXXX)
trap 'rm -rf "$work"' EXIT
bench_program=$1/receive_bench
cmake --build "$1" --target receive_bench zolt >/dev/null 2>&1 || true
"$bench_program" --write-traffic "$work/traffic.txt"
awk 'BEGIN {
       print "clock 2024-03-14 10:20:00"; print "wait 1"
       print "type n0zlt"; print "key Enter"; print "type 1"; print "key Enter"
       for (i = 0; i < 6; i++) print "key Enter"
       print "wait 5"
     }
     NR <= 241920 { print "tnc " $0; print "wait 2.5" }
     END { print "dump week.txt"; print "quit" }' "$work/traffic.txt" >"$work/week.zs"
rm -f "$work/traffic.txt"
for build in "$@"; do
  program=$(cd "$build" && pwd)/zolt
  rm -rf "$work/station" && mkdir "$work/station"
  (cd "$work/station" && /usr/bin/time -v "$program" --headless --dir . --data "$repo/data" --script "$work/week.zs" \
    >/dev/null 2>"$work/time.txt")
  awk -v b="$build" -F': ' '/Elapsed \(wall clock\)/ { t = $2 } /Maximum resident set size/ { m = $2 }
    END { printf "%-30s %s wall clock, %d MB peak\n", b, t, (m + 1023) / 1024 }' "$work/time.txt"
done
