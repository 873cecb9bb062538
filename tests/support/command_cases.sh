# Sourced by the command tests. run_cases BUSWAY runs each entry of the array `cases`
# ("name | expected exit code, or any for any failure | text expected in the output |
# arguments") headless with its own empty data folder, prints ok/FAIL per case and adds
# the failures to `failures`.
run_cases() {
  local busway="$1" entry name want_code want_text args data output code code_ok
  for entry in "${cases[@]}"; do
    IFS='|' read -r name want_code want_text args <<<"$entry"
    data=$(mktemp -d)
    # shellcheck disable=SC2086
    output=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$busway" --data-dir "$data" $args 2>&1)
    code=$?
    rm -rf "$data"
    code_ok=0
    if [ "$want_code" = any ]; then [ "$code" -ne 0 ] && code_ok=1; else [ "$code" = "$want_code" ] && code_ok=1; fi
    if [ "$code_ok" -ne 1 ] || { [ -n "$want_text" ] && [[ "$output" != *"$want_text"* ]]; }; then
      echo "FAIL: $name: exit $code (wanted $want_code); output:"
      echo "$output" | grep -v 'Trigger enter\|colllider' | tail -n 8
      failures=$((failures + 1))
    else
      echo "ok: $name"
    fi
  done
}
