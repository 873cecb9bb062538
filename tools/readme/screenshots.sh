#!/usr/bin/env bash
# The README's screenshots, taken from the game as a player sees it: the main menu, driving
# the first easy level, the same road from the cab, and passengers boarding at its station.
# The autopilot drives; the window is offscreen. Needs ImageMagick (convert) to shrink them.
#
#   tools/readme/screenshots.sh BUSWAY [OUT]      (OUT defaults to docs/screenshots)
set -euo pipefail
if [ $# -lt 1 ]; then
    echo "usage: $0 BUSWAY [OUT]" >&2
    exit 2
fi
busway=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${2:-$root/docs/screenshots}
command -v convert >/dev/null || { echo "$0: ImageMagick's convert is needed (apt-get install imagemagick)" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() { # name, then busway's arguments; the script is in $work/$name.json
    local name=$1
    shift
    mkdir -p "$work/$name"
    if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$busway" "$@" --data-dir "$work/$name" \
            --script "$work/$name.json" > "$work/$name.log" 2>&1; then
        echo "$0: the $name run failed; its last lines:" >&2
        tail -n 15 "$work/$name.log" >&2
        exit 1
    fi
}

cat > "$work/menu.json" <<'JSON'
[
  {"frames": 10},
  {"click": "/Adsmanager/GDPRDialoge/Agree"},
  {"wait": 8},
  {"click": "/Canvas/RewardDialoge/Panel/Claim"},
  {"wait": 1.5},
  {"screenshot": "menu.png"},
  {"quit": true}
]
JSON
cat > "$work/level.json" <<'JSON'
[
  {"frames": 10},
  {"click": "/Adsmanager/GDPRDialoge/Agree"},
  {"frames": 5},
  {"click": "/Canvas/ObjectiveDialoge/Panel/Ok"},
  {"click": "/Canvas/ControlDialoge/Panel/Buttons"},
  {"autopilot": true},
  {"until_log": "autopilot: engaged", "timeout": 10},
  {"wait": 7},
  {"screenshot": "driving.png"},
  {"key_down": "C"},
  {"frames": 2},
  {"key_up": "C"},
  {"wait": 2},
  {"screenshot": "cab.png"},
  {"until_log": "autopilot: served Station", "timeout": 600},
  {"wait": 1},
  {"screenshot": "boarding.png"},
  {"quit": true}
]
JSON
run menu
run level play --mode 1 --level 1
for shot in menu/menu level/driving level/boarding level/cab; do
    convert "$work/$shot.png" -resize 50% "$out/$(basename "$shot").png"
    echo "wrote $out/$(basename "$shot").png"
done
