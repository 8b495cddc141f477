#!/usr/bin/env bash
# Prints the script of the headless demonstration: the demonstration traffic
# (data/demo/traffic.txt) as received lines on the virtual clock, starting at
# the present time, with a digipeater on the channel that repeats each own
# packet a second after it went out, as the network around a real station
# does. The run ends by saving its screen as SCREENSHOT.
#   bash scripts/demo_script.sh SCREENSHOT > FILE
#   zolt --demo --headless --script FILE
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 SCREENSHOT" >&2; exit 2; }
traffic=$(dirname "$0")/../data/demo/traffic.txt
echo "clock $(date '+%Y-%m-%d %H:%M:%S')"
echo "digipeat 1"
echo "wait 2"
sed -n 's/^+[0-9]* /tnc /p' "$traffic" |
  sed "s/{time}/$(date +%d%H%M)/g; s/{utc}/$(date -u +%d%H%M)/g" |
  awk '{ print; print "wait 3" }'
echo "screenshot $1"
echo "quit"
