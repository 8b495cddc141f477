#!/usr/bin/env bash
# Same traffic, same results: runs one scripted session through two builds of
# the station and compares everything it leaves behind, byte for byte.
#
#   bench/compare_builds.sh OLD_BUILD_DIR NEW_BUILD_DIR [LINES]
#
# The session is a first run, then LINES (default 1,000,000) monitor lines of
# the reception benchmark's mixed traffic with hostile lines among them
# (control characters, bytes above 127, lines far too long, broken headers).
# At a dozen points it switches between the map and the list screens, takes
# a screenshot, a dump and the bytes sent to the TNC, and at some of them
# saves a named backup; the quit writes BACKUP.BK. The two station
# directories (backups, track histories, beacon logs, STREETS output, the
# configuration, standard error) must be identical.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
old=${1:?usage: compare_builds.sh OLD_BUILD_DIR NEW_BUILD_DIR [LINES]}
new=${2:?usage: compare_builds.sh OLD_BUILD_DIR NEW_BUILD_DIR [LINES]}
lines=${3:-1000000}
for build in "$old" "$new"; do
  [ -x "$build/zolt" ] || { echo "no station program in $build" >&2; exit 2; }
done
bench_program=$new/receive_bench
[ -x "$bench_program" ] || bench_program=$old/receive_bench

work=$(mktemp -d /tmp/zolt-compare.XXXXXX)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
"$bench_program" --write-traffic "$work/traffic.txt"

# The script: the first-run answers (callsign, TNC on port 1, defaults),
# then the traffic; every 97th line is followed by a hostile one, and every
# 2000 lines virtual time passes so the periodic tasks run.
awk -v total="$lines" '
  BEGIN {
    srand(7)
    print "clock 2024-03-14 10:20:00"
    print "wait 1"
    print "type n0zlt"; print "key Enter"; print "type 1"; print "key Enter"
    for (i = 0; i < 6; i++) print "key Enter"
    print "wait 5"
    checkpoint = int(total / 12)
    if (checkpoint < 1) checkpoint = 1
    split("L P Space A H L Space P Space L Space P", screens, " ")
    n = 0
  }
  function hostile(k, head,    s, j) {
    if (k % 7 == 0) return head "!3859.11N/07629.45W>\001\002\033[2J\177 odd bytes"
    if (k % 7 == 1) { s = head "@"; for (j = 0; j < 40; j++) s = s "\377\376"; return s }
    if (k % 7 == 2) { s = head; for (j = 0; j < 30; j++) s = s "1234567890"; return s }
    if (k % 7 == 3) return head "!99999999999999999999999999999999999999999"
    if (k % 7 == 4) return head "@999999z9999.99S/99999.99E>999/999:::***"
    if (k % 7 == 5) return ">>>:::" head
    return "W1AW>ZOLT:"
  }
  n >= total { exit }
  {
    n++
    print "tnc " $0
    if (n % 97 == 0) {
      colon = index($0, ":")
      print "tnc " hostile(n / 97, colon > 0 ? substr($0, 1, colon) : "N0XYZ>ZOLT:")
    }
    if (n % 2000 == 0) print "wait 3"
    if (n % checkpoint == 0 && point < 12) {
      point++
      print "key " screens[point]
      print "wait 1"
      print "screenshot shot" point ".png"
      print "dump dump" point ".txt"
      print "sent sent" point ".txt"
      if (point % 3 == 0) {
        print "key F"; print "key S"; print "type SAVE" point; print "key Enter"; print "wait 1"
      }
    }
  }
  END { print "wait 10"; print "dump final.txt"; print "sent final-sent.txt"; print "quit" }
' "$work/traffic.txt" >"$work/session.zs"
rm -f "$work/traffic.txt"

# Both runs use the same station directory (the station may show its path),
# which is then moved aside for the comparison.
run() {
  local build=$1 kept=$2
  mkdir -p "$work/station"
  local start end
  start=$(date +%s.%N)
  (cd "$work/station" && "$build/zolt" --headless --dir . --data "$repo/data" --script "$work/session.zs" \
    >stdout.txt 2>stderr.txt) || echo "exit status $?" >>"$work/station/stderr.txt"
  end=$(date +%s.%N)
  mv "$work/station" "$kept"
  awk -v s="$start" -v e="$end" -v b="$build" 'BEGIN { printf "%-40s %.1f s\n", b, e - s }'
}
run "$(cd "$old" && pwd)" "$work/old"
run "$(cd "$new" && pwd)" "$work/new"

files=$(cd "$work/new" && find . -type f | wc -l)
if diff -r "$work/old" "$work/new" >"$work/differences.txt"; then
  echo "identical: $files files ($(grep -c '^tnc ' "$work/session.zs") lines received)"
else
  echo "DIFFERENT:" >&2
  head -40 "$work/differences.txt" >&2
  exit 1
fi
