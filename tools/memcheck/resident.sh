#!/usr/bin/env bash
# Resident memory of the game in a window, as a player runs it: the main menu, then the busiest
# level (the last challenge level) driven by the autopilot, each a run of its own from a fresh
# data folder. Prints each run's peak resident set (VmHWM) and its resident set near the end
# (VmRSS), read from /proc while it runs, and the level's peak over the menu's; exits 1 when that
# is over LIMIT (default 1.25). Needs a display, or SDL_VIDEODRIVER=offscreen (Mesa's EGL).
#   tools/memcheck/resident.sh [BUSWAY] [SECONDS] [LIMIT]   (default build/release/app/busway, 30, 1.25)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
busway="${1:-$root/build/release/app/busway}"
seconds="${2:-30}"
limit="${3:-1.25}"
[ -x "$busway" ] || { echo "resident: no game at $busway (build it first)" >&2; exit 2; }
export BUSWAY_ASSETS_DIR="${BUSWAY_ASSETS_DIR:-$root/assets}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run NAME ARGS...: plays the game for $seconds and prints "NAME peak_kB rss_kB".
run() {
    local name="$1"
    shift
    local data="$work/$name"
    mkdir -p "$data"
    "$busway" "$@" --data-dir "$data" --seconds "$seconds" >"$work/$name.log" 2>&1 &
    local pid=$! hwm=0 rss=0 line
    while kill -0 "$pid" 2>/dev/null; do
        if line=$(grep -E '^(VmHWM|VmRSS):' "/proc/$pid/status" 2>/dev/null); then
            hwm=$(awk '/VmHWM/ {print $2}' <<<"$line")
            rss=$(awk '/VmRSS/ {print $2}' <<<"$line")
        fi
        sleep 0.2
    done
    if ! wait "$pid"; then
        echo "resident: the $name run failed; its log: $work/$name.log" >&2
        tail -5 "$work/$name.log" >&2
        exit 2
    fi
    echo "$name $hwm $rss"
}

menu=$(run menu --scene 1)
level=$(run level autopilot --mode 2 --level 10 --window)
awk -v limit="$limit" -v menu="$menu" -v level="$level" 'BEGIN {
    split(menu, m, " "); split(level, l, " ");
    printf "main menu:     peak %.1f MB, at the end %.1f MB\n", m[2] / 1024, m[3] / 1024;
    printf "busiest level: peak %.1f MB, at the end %.1f MB\n", l[2] / 1024, l[3] / 1024;
    ratio = l[2] / m[2];
    printf "level peak / menu peak = %.2f (at most %.2f)\n", ratio, limit;
    exit ratio > limit ? 1 : 0;
}'
