#!/usr/bin/env bash
# A headless play-through under valgrind's memcheck: first start from an empty data
# folder, consent, the menus, easy level 1 driven by the autopilot until it is won.
# Builds build/memcheck (RelWithDebInfo, no sanitizers: valgrind cannot run under them)
# when needed. Fails on any memcheck error or any block definitely lost.
#   tools/memcheck/valgrind_playthrough.sh [SCRIPT]     (default tools/scripts/first_run_won.json)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
script="${1:-$root/tools/scripts/first_run_won.json}"
build="$root/build/memcheck"
command -v valgrind >/dev/null || { echo "valgrind_playthrough: valgrind is missing (./setup installs it)" >&2; exit 2; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUSWAY_SANITIZE=OFF -DBUSWAY_BENCH=OFF >/dev/null
cmake --build "$build" --target busway >/dev/null

data=$(mktemp -d)
report="$build/valgrind-$(basename "$script" .json).txt"
trap 'rm -rf "$data"' EXIT
set +e
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy valgrind --tool=memcheck --leak-check=full \
  --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite --num-callers=30 \
  --error-exitcode=3 --log-file="$report" \
  "$build/app/busway" --headless --data-dir "$data" --script "$script" >"$data/out.log" 2>&1
code=$?
set -e
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|total heap usage" "$report" | sed 's/^==[0-9]*== *//'
case $code in
  0) echo "valgrind_playthrough: clean (report: $report)" ;;
  3) echo "valgrind_playthrough: memcheck found errors or a leak (report: $report)"; exit 1 ;;
  *) echo "valgrind_playthrough: the run itself failed (exit $code):"; tail -n 5 "$data/out.log"; exit 1 ;;
esac
