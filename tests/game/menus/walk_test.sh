#!/usr/bin/env bash
# The menus end to end through the busway command: each script starts from an empty data
# folder at the splash and walks the screens as a player would (see scripts/).
set -u
busway="$1"
here="$(cd "$(dirname "$0")" && pwd)"
failures=0
for script in "$here"/scripts/*.json; do
  data=$(mktemp -d)
  output=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$busway" --headless --data-dir "$data" --script "$script" 2>&1)
  code=$?
  rm -rf "$data"
  if [ "$code" -ne 0 ]; then
    echo "FAIL: $(basename "$script"): exit $code"
    echo "$output" | grep -E 'script step|error' | tail -n 5
    failures=$((failures + 1))
  else
    echo "ok: $(basename "$script")"
  fi
done
[ "$failures" -eq 0 ]
