#!/usr/bin/env bash
# Prints the script of the headless demonstration: the demonstration traffic
# (data/demo/traffic.txt) with the simulator's mix of today's packet forms
# woven in (when build/zolt-tncsim, or $ZOLT_TNCSIM, is there to make it),
# as received lines on the virtual clock, starting at
# the present time, with a digipeater on the channel that repeats each own
# packet a second after it went out, as the network around a real station
# does. The run ends by saving its screen as SCREENSHOT.
#   bash scripts/demo_script.sh SCREENSHOT > FILE
#   zolt --demo --headless --script FILE
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 SCREENSHOT" >&2; exit 2; }
traffic=$(dirname "$0")/../data/demo/traffic.txt
simulator=${ZOLT_TNCSIM:-$(dirname "$0")/../build/zolt-tncsim}
played_traffic() {
  if [ -x "$simulator" ]; then
    "$simulator" --traffic "$traffic" --mix today --print-traffic
  else
    cat "$traffic"
  fi
}
echo "clock $(date '+%Y-%m-%d %H:%M:%S')"
echo "digipeat 1"
echo "wait 2"
played_traffic | sed -n 's/^+[0-9.]* /tnc /p' |
  sed "s/{time}/$(date +%d%H%M)/g; s/{utc}/$(date -u +%d%H%M)/g" |
  awk '{ print; print "wait 3" }'
echo "screenshot $1"
echo "quit"
