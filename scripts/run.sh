#!/usr/bin/env bash
# Builds the station and runs it: the demonstration when no radio is configured.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target zolt
exec build/zolt "$@"
