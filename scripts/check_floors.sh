#!/usr/bin/env bash
# Checks the floors of the source tree: each folder includes only its own
# floor and the floors beneath it, and only the platform includes SDL.
#   platform  <- base  <- ui  <- link <- nav <- decode <- map <- files <- screens  <- core  <- main.cpp
# The subsystems of the middle floor stand in that order too: each includes
# only those before it. The tools may use the foundation (base) and the
# platform only.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

middle="link nav decode map files screens"

# The subsystems before $1 in the middle floor's order, and $1 itself.
up_to() {
  local result=""
  for m in $middle; do
    result="$result $m"
    [ "$m" = "$1" ] && break
  done
  echo "$result"
}

allowed_for() {
  case "$1" in
    src/platform) echo "platform" ;;
    src/base) echo "platform base" ;;
    src/ui) echo "platform base ui" ;;
    src/core) echo "platform base ui $middle core" ;;
    tools/*) echo "platform base" ;;
    src/*) echo "platform base ui $(up_to "${1#src/}")" ;;
  esac
}

status=0
for dir in src/platform src/base src/ui src/core $(for m in $middle; do echo "src/$m"; done) tools/*; do
  [ -d "$dir" ] || continue
  allowed=" $(allowed_for "$dir") "
  while IFS= read -r line; do
    file=${line%%:*}
    header=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")
    folder=${header%%/*}
    # Includes of a tool's own files name no floor.
    [ -d "src/$folder" ] || continue
    [[ "$allowed" == *" $folder "* ]] && continue
    echo "$file: includes $header, which is above its floor" >&2
    status=1
  done < <(grep -rHE '^#include "[a-z_]+/' "$dir" --include='*.cpp' --include='*.h' || true)
  if [ "$dir" != src/platform ] && grep -rlE '^#include <SDL' "$dir" >/dev/null 2>&1; then
    grep -rlE '^#include <SDL' "$dir" | sed 's/$/: includes SDL outside the platform/' >&2
    status=1
  fi
done
exit $status
