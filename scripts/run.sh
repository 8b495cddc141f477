#!/usr/bin/env bash
# Builds the station and runs it. With no options and no configuration in the
# current directory, it runs the demonstration: a simulated TNC plays a
# region's traffic and the station shows it. Without a display, the
# demonstration plays headless and its screen is saved as zolt-demo.png.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target zolt zolt-tncsim manual

if [ $# -eq 0 ] && [ ! -e "$here/CFIG63A.ZOL" ]; then
  set -- --demo
else
  set -- --dir "$here" "$@"
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "$*" = "--demo" ]; then
  # No display: the demonstration traffic fed to a headless scripted run.
  script=$(mktemp /tmp/zolt-demo.XXXXXX)
  trap 'rm -f "$script"' EXIT
  bash scripts/demo_script.sh "$here/zolt-demo.png" >"$script"
  build/zolt --demo --headless --script "$script"
  echo "No display: the demonstration ran headless; its screen is in $here/zolt-demo.png"
  exit 0
fi
exec build/zolt "$@"
