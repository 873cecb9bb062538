#!/usr/bin/env bash
# The busway command end to end: each case runs it headless with its own empty data
# folder and checks the exit code and a piece of what it printed.
set -u
busway="$1"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
failures=0
# shellcheck source=../support/command_cases.sh
source "$here/../support/command_cases.sh"

# name | expected exit code ("any": any failure) | text expected in the output | arguments
cases=(
  "demo script|0||--headless --scene demo --script $root/tools/scripts/demo.json"
  "first run: consent, then the main menu|0||--headless --script $root/tools/scripts/first_run.json"
  "a level started directly, driven with the panel and completed|0|vehicle: Bus at rest|--headless play --mode 2 --level 3 --script $root/tools/scripts/drive_level.json"
  "fail, restart, time up, restart, door camera, complete|0|Time up|--headless play --mode 1 --level 1 --script $root/tools/scripts/level_fail_restart.json"
  "the station served by driving: bar, passengers called and boarding|0|Trigger enter in :inbuspassenger|--headless play --mode 1 --level 1 --script $root/tools/scripts/station_boarding.json"
  "a level outside the mode is refused|any|--level|--headless play --mode 1 --level 11"
  "timed run|0|demo: ready|--headless --seconds 2 --scene demo"
  "frame limit|0|demo: ready|--headless --frames 5 --scene demo"
  "scene by index|0|demo: ready|--headless --frames 2 --scene 6"
  "unknown scene|2|is not on the build list|--headless --scene nowhere"
  "scene index out of range|2|is not on the build list|--headless --scene 99"
  "log line never comes|1|script step 1 {\"timeout\":0.2,\"until_log\":\"never\"}: the line \"never\" was not logged within 0.2 s|--headless --script $here/scripts/never.json"
  "wrong setting|1|script step 3|--headless --scene demo --script $here/scripts/wrong_setting.json"
  "unknown operation|1|DemoGreeter has no operation \"Wave\"|--headless --scene demo --script $here/scripts/unknown_op.json"
  "missing node|1|no node at \"/Nobody\"|--headless --script $here/scripts/missing_node.json"
  "broken script|2|step 2|--headless --script $here/scripts/broken.json"
  "script ends the run late|1|the run ended before the script did|--headless --frames 3 --scene demo --script $root/tools/scripts/demo.json"
  "frames and seconds together|any|excludes|--headless --frames 3 --seconds 1"
  "negative frames|any|--frames|--headless --frames -3"
  "screenshot without a window|2|--screenshot needs a window|--headless --frames 1 --screenshot shot.png"
)

run_cases "$busway"

total=${#cases[@]}

# A wrong command line: exit 2, exactly one "busway:" line naming the option, then the usage.
# name | text expected in the error line | arguments ("@file" and "@dir" stand for a plain
# file and for a folder under a file, made fresh for each case)
wrong=(
  "unknown option|--colour|--headless --colour red"
  "frames not a number|--frames|--headless --frames many"
  "frames negative|--frames|--headless --frames -3"
  "seconds not a number|--seconds|--headless --seconds nan"
  "seconds infinite|--seconds|--headless --seconds inf"
  "frame time zero|--frame-time|--headless --frame-time 0"
  "frame time negative|--frame-time|--headless --frame-time -0.5"
  "script missing|--script|--headless --script /nonexistent/steps.json"
  "scene unknown|is not on the build list|--headless --scene nowhere"
  "mode out of range|--mode|--headless play --mode 3 --level 1"
  "mode not a number|--mode|--headless play --mode easy --level 1"
  "level zero|--level|--headless play --mode 1 --level 0"
  "level eleven|--level|--headless play --mode 2 --level 11"
  "option without its value|--level|--headless play --mode 1 --level"
  "data folder is a file|exists but is not a folder|--headless --data-dir @file"
  "data folder cannot be created|cannot create|--headless --data-dir @dir"
  "data folder empty|--data-dir|--headless --data-dir="
  "autopilot level out of range|--level|autopilot --mode 1 --level 12"
  "autopilot time not a number|--max-game-seconds|autopilot --mode 1 --level 1 --max-game-seconds nan"
  "verify-levels with a bad list|--levels|verify-levels --levels 1-1"
  "autopilot bus past the last|the game has buses 0 to 3|autopilot --mode 1 --level 1 --bus 4"
  "verify-levels bus not a number|the game has buses 0 to 3|verify-levels --bus two"
  "screenshot into a missing folder|--screenshot|--frames 1 --screenshot @dir/shot.png"
)
for entry in "${wrong[@]}"; do
  IFS='|' read -r name want_text args <<<"$entry"
  total=$((total + 1))
  data=$(mktemp -d)
  : >"$data/plain"
  args="${args//@file/$data/plain}"
  args="${args//@dir/$data/plain/saves}"
  # shellcheck disable=SC2086
  output=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy BUSWAY_DATA_DIR="$data/home" "$busway" $args 2>&1)
  code=$?
  rm -rf "$data"
  errors=$(grep -c '^busway: ' <<<"$output")
  error_line=$(grep '^busway: ' <<<"$output" | head -n 1)
  if [ "$code" -ne 2 ] || [ "$errors" -ne 1 ] || [[ "$error_line" != *"$want_text"* ]] || [[ "$output" != *"usage: busway"* ]]; then
    echo "FAIL: $name: exit $code (wanted 2), $errors error lines; output:"
    echo "$output" | head -n 8
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
done

# A windowed run (the offscreen driver: real GL frames, no screen) saves its last frame.
total=$((total + 1))
data=$(mktemp -d)
output=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$busway" --data-dir "$data" --frames 3 --screenshot "$data/last.png" 2>&1)
code=$?
if [ "$code" -eq 0 ] && [ "$(head -c 8 "$data/last.png" 2>/dev/null | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ]; then
  echo "ok: windowed run saves its last frame"
else
  echo "FAIL: windowed run saves its last frame: exit $code; output:"
  echo "$output" | tail -n 5
  failures=$((failures + 1))
fi
rm -rf "$data"

echo "$((total - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
