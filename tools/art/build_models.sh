#!/usr/bin/env bash
# Regenerates the game's models (assets/models/*.glb) with Blender, headless. Blender is a
# tool for making the models only: the game and its tests read the committed files.
#
#   tools/art/build_models.sh [NAME ...]     every model, or only those named (CityBus, Tree...)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v blender >/dev/null; then
    echo "$0: Blender is needed to make the models (apt-get install blender)" >&2
    exit 2
fi
log=$(mktemp)
if ! blender -b --factory-startup -noaudio -P "$here/models.py" -- "$@" >"$log" 2>&1; then
    echo "$0: Blender failed; its last lines:" >&2
    tail -n 20 "$log" >&2
    exit 1
fi
if grep -q "^Traceback\|Error:" "$log"; then
    echo "$0: the model scripts failed; the lines around it:" >&2
    grep -B2 -A12 "^Traceback\|Error:" "$log" | head -40 >&2
    exit 1
fi
grep "Finished glTF 2.0 export" "$log" | wc -l | xargs echo "$0: models written:"
rm -f "$log"
