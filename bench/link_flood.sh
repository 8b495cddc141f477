#!/usr/bin/env bash
# The station against peers on 127.0.0.1 that send as fast as the
# connection takes it: a KISS TNC over TCP, a feed server and a gpsd, for
# SECONDS each (default 30). For each, the station runs headless in a
# scratch directory; its resident memory is sampled every half second, then
# SIGTERM ends it, and the time it took, its exit status and its backup are
# told. Then the in-process flood tests run for as long, with their figures
# (the longest main-loop pass, the time a typed key took to be taken).
#
#   bench/link_flood.sh [build-directory] [SECONDS]   (default: build 30)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-30}
cmake --build "$build" --target zolt link_tests >/dev/null
scratch=$(mktemp -d /tmp/zolt-flood.XXXXXX)
peer_pid=
station_pid=
cleanup() {
  [ -n "$station_pid" ] && kill "$station_pid" 2>/dev/null || true
  [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null || true
  [ -n "${ZOLT_KEEP_FLOOD:-}" ] || rm -rf "$scratch"
}
trap cleanup EXIT

# The flooding peer: prints its port, then sends its kind of traffic to each
# client as fast as it is taken.
cat >"$scratch/peer.py" <<'EOF'
import socket, sys

def address(call, last, repeated=False):
    name, _, ssid = call.partition('-')
    field = bytes((ord(c) << 1) for c in name.ljust(6)[:6])
    return field + bytes([0x60 | (int(ssid or 0) << 1) | (0x80 if repeated else 0) | (1 if last else 0)])

def kiss(i):
    ax25 = address('ZOLT', False) + address('W3ABC-%d' % (i % 16), False) + address('WIDE1-1', True)
    ax25 += b'\x03\xf0' + b'!3859.11N/07629.45W-flood %d' % i
    body = ax25.replace(b'\xdb', b'\xdb\xdd').replace(b'\xc0', b'\xdb\xdc')
    return b'\xc0\x00' + body + b'\xc0'

def feed(i):
    return b'K%dXYZ>ZOLT,TCPIP*,qAC,T2TEST:!3859.11N/07629.45W-feed %d\r\n' % (i % 10, i)

def gpsd(i):
    return (b'$GPRMC,102030,A,3901.00,N,07700.00,W,000.0,000.0,140324,,*00\r\n'
            b'$GPGGA,102030,3901.00,N,07700.00,W,1,08,0.9,50.0,M,-33.0,M,,*00\r\n'
            b'{"class":"SKY","satellites":[]}\r\n')

kind = sys.argv[1]
line = {'kiss': kiss, 'feed': feed, 'gpsd': gpsd}[kind]
greeting = {'kiss': b'', 'feed': b'# flood server\r\n', 'gpsd': b'{"class":"VERSION"}\r\n'}[kind]
block = b''.join(line(i) for i in range(2000))
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(('127.0.0.1', 0))
server.listen(4)
print(server.getsockname()[1], flush=True)
while True:
    client, _ = server.accept()
    try:
        client.sendall(greeting)
        while True:
            client.sendall(block)
    except OSError:
        client.close()
EOF

resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

# A station directory set up by a scripted first run (callsign, no TNC of
# its own, local clock, no GPS); each link comes from the command line.
mkdir -p "$scratch/first"
printf 'type w3xyz\nkey Enter\ntype n\nkey Enter\ntype l\nkey Enter\ntype -5\nkey Enter\nkey Enter\nwait 2\nquit\n' \
  >"$scratch/first/first.zs"
"$build/zolt" --headless --dir "$scratch/first" --script "$scratch/first/first.zs" 2>/dev/null
[ -s "$scratch/first/CFIG63A.ZOL" ] || { echo "the first run saved no configuration" >&2; exit 1; }

for kind in kiss feed gpsd; do
  dir="$scratch/$kind"
  mkdir -p "$dir"
  cp "$scratch/first/CFIG63A.ZOL" "$dir/"
  python3 -u "$scratch/peer.py" "$kind" >"$scratch/port" &
  peer_pid=$!
  for _ in $(seq 50); do [ -s "$scratch/port" ] && break; sleep 0.1; done
  port=$(cat "$scratch/port")
  case $kind in
    kiss) link=(--tnc "kiss-tcp:127.0.0.1:$port") ;;
    feed) link=(--feed "feed:127.0.0.1:$port") ;;
    gpsd) link=(--gps "gpsd:127.0.0.1:$port") ;;
  esac
  "$build/zolt" --headless --dir "$dir" "${link[@]}" 2>"$dir/stderr.txt" &
  station_pid=$!
  most=0
  for _ in $(seq $((seconds * 2))); do
    sleep 0.5
    now=$(resident_kb "$station_pid")
    if [ "$now" -gt "$most" ]; then most=$now; fi
  done
  start=$(date +%s.%N)
  kill -TERM "$station_pid"
  status=0
  wait "$station_pid" || status=$?
  end=$(date +%s.%N)
  station_pid=
  backup=missing
  [ -s "$dir/BAKS/BACKUP.BK" ] &&
    backup="written ($(stat -c %s "$dir/BAKS/BACKUP.BK") bytes)"
  printf '%-5s %d s flood: most resident %d MB; SIGTERM to exit %.2f s, status %d; backup %s\n' \
    "$kind" "$seconds" $((most / 1024)) "$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')" \
    "$status" "$backup"
  kill "$peer_pid" 2>/dev/null || true
  wait "$peer_pid" 2>/dev/null || true
  peer_pid=
  rm -f "$scratch/port"
done

ZOLT_FLOOD_SECONDS=$seconds "$build/link_tests" \
  --gtest_filter='LinkLoadTest.*Flooding*:GpsdLoadTest.*' 2>/dev/null | grep -E '^(flood|of the burst|\[  )'
