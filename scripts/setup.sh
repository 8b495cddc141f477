#!/usr/bin/env bash
# Installs the system packages the station needs: `setup.sh run` what
# building and running it needs, `setup.sh` (or `setup.sh test`) that and
# what the tests, the benchmarks and the fuzz targets need too. `--list`
# after either prints the packages instead of installing them.
# Idempotent and non-interactive; run as root (or through sudo) on Debian 12.
set -euo pipefail

run_packages=(
  build-essential cmake ninja-build pkg-config   # the C++20 build
  libsdl2-dev                                    # the window, keyboard and speaker
  libpng-dev zlib1g-dev                          # PNG screenshots, compressed fonts
  console-setup-linux                            # the VGA 8x14 and 8x8 bitmap fonts
  man-db                                         # man -l build/zolt.1
)
test_packages=(
  clang libclang-rt-14-dev                       # libFuzzer targets
  googletest libgtest-dev libbenchmark-dev       # tests and benchmarks
  time                                           # bench/replay_week.sh: wall clock and peak memory
  xvfb xauth imagemagick openbox                 # the real-window tests: a virtual display, its screenshot, a window manager
  gpsd gpsd-clients                              # the gpsd test: gpsd fed a receiver log by gpsfake
)

set_name=${1:-test}
case "$set_name" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: setup.sh [run|test] [--list]" >&2; exit 2 ;;
esac
if [ "${2:-}" = "--list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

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
