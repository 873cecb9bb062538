#!/usr/bin/env bash
# Screenshots of levels as a player sees them: the start, the bus standing in the station bay
# while passengers board, and the bus in the final bay. The autopilot drives; each level runs
# windowed (offscreen) in real time, several at once. Each level's three shots are joined into
# one contact sheet, OUT/sheet-<mode>-<level>.png (easy 1, challenge 2).
#
#   tools/levels/level_shots.sh BUSWAY OUT [MODE:LEVEL ...]
#
# With no MODE:LEVEL list, all twenty levels. BUSWAY_SHOTS_JOBS (default 5) runs that many at
# once. A level that fails keeps its log and shots in OUT/<mode>-<level>/ and the tool exits 1.
set -u

if [ $# -lt 2 ]; then
    echo "usage: $0 BUSWAY OUT [MODE:LEVEL ...]   (MODE 1 easy, 2 challenge; LEVEL 1-10)" >&2
    exit 2
fi
busway=$(realpath "$1")
out=$2
shift 2
if [ ! -x "$busway" ]; then
    echo "$0: $busway is not an executable busway binary" >&2
    exit 2
fi
convert=$(command -v convert || true)
if [ -z "$convert" ]; then
    echo "$0: ImageMagick's convert is needed for the contact sheets (apt-get install imagemagick)" >&2
    exit 2
fi
jobs=${BUSWAY_SHOTS_JOBS:-5}

levels=("$@")
if [ ${#levels[@]} -eq 0 ]; then
    for m in 1 2; do for l in $(seq 1 10); do levels+=("$m:$l"); done; done
fi
for ml in "${levels[@]}"; do
    if ! [[ $ml =~ ^[12]:([1-9]|10)$ ]]; then
        echo "$0: '$ml' is not MODE:LEVEL (MODE 1 or 2, LEVEL 1 to 10)" >&2
        exit 2
    fi
done
mkdir -p "$out"
out=$(realpath "$out")

# Real seconds a level may take to reach its station, then its final bay: long challenge
# levels need minutes of play, and several windows share the machine.
station_timeout=600
final_timeout=1200

# The level's first dialogs: the ad consent of a first run covers the objective in both
# modes; then the control mode, a moment to settle, and the start.
opening() {
    cat <<'EOF'
  {"frames": 10},
  {"click": "/Adsmanager/GDPRDialoge/Agree"},
  {"frames": 5},
  {"click": "/Canvas/ObjectiveDialoge/Panel/Ok"},
EOF
}

script_for() {
    local mode=$1
    echo "["
    opening "$mode"
    cat <<EOF
  {"click": "/Canvas/ControlDialoge/Panel/Buttons"},
  {"wait": 1.5},
  {"screenshot": "1-start.png"},
  {"autopilot": true},
  {"until_log": "autopilot: engaged", "timeout": 10},
  {"until_log": "autopilot: served Station", "timeout": $station_timeout},
  {"wait": 1},
  {"screenshot": "2-station.png"},
  {"until_log": "autopilot: served FinalStop", "timeout": $final_timeout},
  {"wait": 2.5},
  {"screenshot": "3-final.png"},
  {"quit": true}
]
EOF
}

shoot() {
    local mode=${1%%:*} level=${1##*:}
    local dir="$out/$mode-$level"
    rm -rf "$dir"
    mkdir -p "$dir/data"
    script_for "$mode" > "$dir/script.json"
    local t0=$SECONDS
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
        "$busway" play --mode "$mode" --level "$level" --data-dir "$dir/data" --script "$dir/script.json" \
        > "$dir/run.log" 2>&1
    local rc=$?
    local shots=()
    for f in 1-start 2-station 3-final; do
        [ -f "$dir/data/$f.png" ] && shots+=("$dir/data/$f.png")
    done
    if [ ${#shots[@]} -gt 0 ] &&
        ! "$convert" "${shots[@]}" +append -resize 50% "$out/sheet-$mode-$level.png" 2> "$dir/convert.log"; then
        echo "level $mode:$level: no contact sheet (is ImageMagick installed?): $(head -c 300 "$dir/convert.log")"
        return 1
    fi
    if [ $rc -ne 0 ] || [ ${#shots[@]} -ne 3 ]; then
        echo "level $mode:$level FAILED (exit $rc, ${#shots[@]} of 3 shots, $((SECONDS - t0)) s): see $dir/run.log"
        return 1
    fi
    echo "level $mode:$level: $out/sheet-$mode-$level.png ($((SECONDS - t0)) s)"
}

# At most $jobs levels at a time; each one's status is collected by its own pid at the end.
pids=()
for ml in "${levels[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n 2>/dev/null || sleep 1
    done
    shoot "$ml" &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
exit $failed
