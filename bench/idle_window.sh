#!/usr/bin/env bash
# Idle cost of the station with its window open: a virtual X display
# (Xvfb), the simulator's feed server playing one line every 2 s, and the
# station on the map with the feed as its TNC. After a settling time the
# station's CPU (user + system over the measured time, from /proc) and its
# resident memory are printed, for the framebuffer the station chooses and,
# with "both", for each of SDL's framebuffers named outright: the software
# one (SDL_FRAMEBUFFER_ACCELERATION=0) and the accelerated one (=1, a GL
# stack on a machine without a GPU).
#
#   bench/idle_window.sh [build-directory] [seconds] [both]   (default: build 60)
#
# With ZOLT_IDLE_SHOT=FILE.png the display is also saved at the end of the
# (last) measurement, to see that the map and the feed's stations are shown;
# with ZOLT_IDLE_STRACE=FILE the station's system calls of 30 s after the
# measurement are counted there (strace -c).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
seconds=${2:-60}
choices=("")
[ "${3:-}" = both ] && choices=(0 1)
work=$(mktemp -d /tmp/zolt-idle.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: the first free number from 90 on.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

# One monitor line every 2 s, played again and again.
for i in $(seq 0 29); do
  printf '+2 W%dTST>APZOLT,WIDE2-1:!39%02d.%02dN/076%02d.%02dW-trickle %d\n' \
    "$i" $((i % 60)) $((i * 7 % 60)) $((i * 3 % 60)) $((i * 11 % 60)) "$i"
done >"$work/traffic"
"$build/zolt-tncsim" --traffic "$work/traffic" --loop --feed-server 0 >"$work/tncsim.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '[0-9]' "$work/tncsim.out" 2>/dev/null && break; sleep 0.1; done
port=$(grep -o '[0-9][0-9]*' "$work/tncsim.out" | tail -n 1)

# A station directory made by a scripted first run (callsign, TNC port 1).
mkdir -p "$work/station"
cat >"$work/first.txt" <<'SCRIPT'
clock 2026-12-22 14:05:00
wait 1
type n0zlt
key Enter
type 1
key Enter
key Enter
key Enter
key Enter
key Enter
key Enter
key Enter
wait 5
SCRIPT
"$build/zolt" --headless --script "$work/first.txt" --dir "$work/station" >/dev/null 2>&1 || true

ticks=$(getconf CLK_TCK)
for accel in "${choices[@]}"; do
  env ${accel:+SDL_FRAMEBUFFER_ACCELERATION=$accel} DISPLAY=":$display" XDG_CONFIG_HOME="$work/config" \
    "$build/zolt" --dir "$work/station" --tnc "feed:127.0.0.1:$port" --scale 2 >"$work/zolt.log" 2>&1 &
  station=$!
  pids+=("$station")
  sleep 10  # the window opens, the maps load, the first lines come
  read -r -a before < <(cut -d' ' -f14,15 "/proc/$station/stat")
  start=$(date +%s.%N)
  sleep "$seconds"
  read -r -a after < <(cut -d' ' -f14,15 "/proc/$station/stat")
  end=$(date +%s.%N)
  rss=$(awk '/VmRSS/ { print $2 }' "/proc/$station/status")
  threads=$(awk '/Threads/ { print $2 }' "/proc/$station/status")
  used=$(( (after[0] - before[0]) + (after[1] - before[1]) ))
  awk -v used="$used" -v hz="$ticks" -v s="$start" -v e="$end" -v rss="$rss" -v t="$threads" \
    -v which="${accel:+SDL_FRAMEBUFFER_ACCELERATION=$accel}" 'BEGIN {
      printf "%-32s idle CPU %.3f%% of a core over %.0f s, resident %.1f MB, %d threads\n",
        which == "" ? "as chosen" : which, 100 * used / hz / (e - s), e - s, rss / 1024, t }'
  if [ -n "${ZOLT_IDLE_STRACE:-}" ]; then
    timeout -s INT 30 strace -c -f -p "$station" -o "$ZOLT_IDLE_STRACE" >/dev/null 2>&1 || true
  fi
  [ -n "${ZOLT_IDLE_SHOT:-}" ] && import -display ":$display" -window root "$ZOLT_IDLE_SHOT"
  kill -TERM "$station"
  wait "$station" 2>/dev/null || true
done
