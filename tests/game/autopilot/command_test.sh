#!/usr/bin/env bash
# The autopilot through the busway command: each case runs it headless with its own empty
# data folder and checks the exit code and a piece of what it printed.
set -u
busway="$1"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
failures=0
# shellcheck source=../../support/command_cases.sh
source "$here/../../support/command_cases.sh"

# name | expected exit code ("any": any failure) | text expected in the output | arguments
cases=(
  "first run from the splash to a won first level|0|autopilot: easy level 1 won|--headless --script $root/tools/scripts/first_run_won.json"
  "the first level's cash buys the coach|0|autopilot: easy level 1 won|--headless --script $root/tools/scripts/first_run_won_buy.json"
  "one level by the autopilot command|0|easy           1  won|autopilot --mode 1 --level 1"
  "a subset of the levels|0|verify-levels: 1 of 1 won|verify-levels --levels 2:1"
  "a mode that does not exist|2|--levels: \"3:1\" is not MODE:LEVEL|verify-levels --levels 3:1"
  "a level past the last|2|--levels: \"1:11\"|verify-levels --levels 1:1,1:11"
  "a list that is no list|2|--levels: \"one\"|verify-levels --levels one"
  "a level outside the mode for one level|any|--level|autopilot --mode 1 --level 11"
  "an answer the result dialog has no button for|2|\"answer\" is one of|--headless --scene demo --script $here/scripts/bad_answer.json"
  "no level comes up to drive|1|no level came up to drive|--headless --scene demo --script $here/scripts/no_level.json"
  "a result other than the one expected|1|the level ended won, not failed|--headless play --mode 1 --level 1 --script $here/scripts/wrong_result.json"
)

run_cases "$busway"

# Without --data-dir the autopilot plays in a folder of its own: the player's store is untouched.
total=${#cases[@]}
total=$((total + 1))
home=$(mktemp -d)
output=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy BUSWAY_DATA_DIR="$home" "$busway" autopilot --mode 2 --level 1 2>&1)
code=$?
if [ "$code" -eq 0 ] && [ -z "$(ls -A "$home")" ]; then
  echo "ok: the player's data folder is left alone"
else
  echo "FAIL: the player's data folder is left alone: exit $code, folder holds: $(ls -A "$home")"
  failures=$((failures + 1))
fi
rm -rf "$home"

echo "$((total - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
