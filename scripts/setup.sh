#!/usr/bin/env bash
# Installs every system package the build, the tests and the program need.
# Idempotent and non-interactive; run as root (or through sudo) on Debian 12.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config   # the C++20 build
  clang libclang-rt-14-dev                       # libFuzzer targets
  googletest libgtest-dev libbenchmark-dev       # tests and benchmarks
  time                                           # bench/replay_week.sh: wall clock and peak memory
  libsdl2-dev                                    # the window, keyboard and speaker
  libpng-dev zlib1g-dev                          # PNG screenshots, compressed fonts
  console-setup-linux                            # the VGA 8x14 and 8x8 bitmap fonts
  xvfb xauth imagemagick openbox                 # the real-window tests: a virtual display, its screenshot, a window manager
  gpsd gpsd-clients                              # the gpsd test: gpsd fed a receiver log by gpsfake
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
