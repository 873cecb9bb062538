#!/usr/bin/env bash
# The bus mission played headless on level 1 of a mode, and the parking practice: each script
# drives the bus with the panel and waits for what the game logs or stores; the case also
# checks a line of the output.
set -u
busway="$1"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
scripts="$root/tools/scripts"
failures=0

# name | arguments after the data folder | script | text expected in the output
cases=(
  "the fuel runs out while the bus stands|play --mode 1 --level 1|mission_fuel_out.json|level Fail"
  "through rain and road works into water|play --mode 1 --level 1|mission_water.json|Trigger enter in :water"
  "a checkpoint paid, a refuel at the pump, a respawn to the checkpoint|play --mode 1 --level 1|mission_checkpoint_pump_respawn.json|BusRespawn: the bus is back at /EasyLevels/EasyLevel1/CheckPoint"
  "a passenger hit at speed|play --mode 2 --level 1|mission_passenger_hit.json|level Fail"
  "parking practice: three walkers pay, the final bay completes|play --scene ParkingPractice|parking_practice.json|vehicle: Bus at rest"
  "parking practice started by its scene name|--scene ParkingPractice|parking_practice.json|vehicle: Bus at rest"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name args script want_text <<<"$entry"
  data=$(mktemp -d)
  # shellcheck disable=SC2086
  output=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$busway" --headless --data-dir "$data" \
           $args --script "$scripts/$script" 2>&1)
  code=$?
  rm -rf "$data"
  if [ "$code" -ne 0 ] || [[ "$output" != *"$want_text"* ]]; then
    echo "FAIL: $name: exit $code; output:"
    echo "$output" | tail -n 5
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
done

echo "$(( ${#cases[@]} - failures )) of ${#cases[@]} mission scripts passed"
[ "$failures" -eq 0 ]
