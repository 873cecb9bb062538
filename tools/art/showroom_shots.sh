#!/usr/bin/env bash
# Pictures of the bus selection's turntable, one per bus in bus order, as a player walks
# through it from the main menu, joined into one contact sheet, OUT/showroom.png. Windowed
# on the offscreen driver; needs ImageMagick (convert).
#
#   tools/art/showroom_shots.sh BUSWAY OUT
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 BUSWAY OUT" >&2
    exit 2
fi
busway=$(realpath "$1")
out=$2
command -v convert >/dev/null || { echo "$0: ImageMagick's convert is needed (apt-get install imagemagick)" >&2; exit 2; }
mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The first run's consent and welcome gift, then the play button opens the selection; each
# arrow press turns the next bus in, and the turntable is given time to settle.
{
    echo '[{"frames": 10}, {"click": "/Adsmanager/GDPRDialoge/Agree"}, {"wait": 8},'
    echo ' {"click": "/Canvas/RewardDialoge/Panel/Claim"}, {"wait": 1}, {"click": "/Canvas/Play"},'
    for bus in 1 2 3 4; do
        [ "$bus" -gt 1 ] && echo ' {"click": "/Canvas/Next"},'
        echo " {\"wait\": 2.5}, {\"screenshot\": \"bus$bus.png\"},"
    done
    echo ' {"quit": true}]'
} > "$work/script.json"
if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$busway" --data-dir "$work/data" --script "$work/script.json" \
        > "$work/run.log" 2>&1; then
    echo "$0: the run failed; its last lines:" >&2
    tail -n 15 "$work/run.log" >&2
    exit 1
fi
convert "$work"/data/bus{1,2,3,4}.png -resize 50% +append "$out/showroom.png"
echo "wrote $out/showroom.png"
