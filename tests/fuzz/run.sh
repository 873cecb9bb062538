#!/usr/bin/env bash
# Builds the fuzz targets with clang (the whole engine and game, instrumented) and runs
# each on a corpus seeded from every real asset, script and test fixture, with a
# dictionary of the keys and names the shipped files use.
#   tests/fuzz/run.sh                      every target for 20 s (the smoke ./run-tests runs)
#   tests/fuzz/run.sh --seconds 600 scene_file
#   tests/fuzz/run.sh --runs 1000000 --parallel 4
#   tests/fuzz/run.sh --runs 1000000 --workers 3 scene_tree   three processes share the runs
#                                                             and the corpus
# --parallel is how many targets run at once, --workers how many processes each target has.
# A crash stops that target, leaves its input in build/fuzz/findings/ and fails the run.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$root/build/fuzz"
seconds=20
runs=""
parallel=2
workers=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --parallel) parallel="$2"; shift 2 ;;
    --workers) workers="$2"; shift 2 ;;
    -h|--help) sed -n 2,12p "$0"; exit 0 ;;
    -*) echo "run.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
all=(scene_file scene_tree template_file level_file animator_file script_file settings_store)
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

cxx="${FUZZ_CXX:-clang++-14}"
if ! command -v "$cxx" >/dev/null; then
  echo "run.sh: $cxx is missing (./setup installs clang-14 and libclang-rt-14-dev)" >&2
  exit 2
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUSWAY_FUZZ=ON -DBUSWAY_BENCH=OFF -DBUSWAY_GLES_CHECK=OFF >/dev/null
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-$(nproc)}" >/dev/null

# Seeds: copied fresh each run, so a file changed in the tree reaches the corpus.
seed() { # target files...
  local dir="$build/seeds/$1"; shift
  mkdir -p "$dir"
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/$(echo "$f" | sed "s|$root/||; s|/|_|g")"; done
}
rm -rf "$build/seeds"
shopt -s nullglob globstar
seed scene_file "$root"/assets/scenes/*.json "$root"/tests/**/*scene*.json "$here"/seeds/scene_file/*
seed scene_tree "$root"/assets/scenes/*.json "$root"/tests/**/*scene*.json "$here"/seeds/scene_file/*
seed template_file "$root"/assets/templates/*.json "$here"/seeds/template_file/*
seed script_file "$root"/tools/scripts/*.json "$root"/tests/**/scripts/*.json "$here"/seeds/script_file/*
seed level_file "$root"/assets/levels/**/*.json
seed animator_file "$root"/assets/animators/*.json
# Every key and short name the shipped files use (types, fields, templates, tags), as tokens.
python3 "$here/make_dict.py" "$root" >"$build/formats.dict"
mkdir -p "$build/seeds/settings_store"
if command -v sqlite3 >/dev/null; then
  store="$build/seeds/settings_store"
  table="CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN ('int', 'float')),
    value NOT NULL CHECK ((kind = 'int' AND typeof(value) = 'integer') OR (kind = 'float' AND typeof(value) = 'real')))
    WITHOUT ROWID; PRAGMA user_version = 1;"
  rm -f "$store"/*.db
  sqlite3 "$store/good.db" "$table INSERT INTO settings VALUES ('cash', 'int', 500), ('volume', 'float', 0.5);"
  sqlite3 "$store/empty.db" "VACUUM;"
  sqlite3 "$store/foreign.db" "CREATE TABLE t (a); INSERT INTO t VALUES (1);"
fi

status=0
findings="$build/findings"
mkdir -p "$findings"
run_one() {
  local t="$1" corpus="$build/corpus/$t" log="$build/logs/$t.log" jobs="$build/logs/$t.jobs"
  mkdir -p "$corpus" "$build/logs"
  local limit=(-max_total_time="$seconds")
  [ -n "$runs" ] && limit=(-runs="$runs")
  local split=() dir=.
  if [ "$workers" -gt 1 ]; then
    # libFuzzer's jobs: each process runs its share of the inputs and writes its own log
    # (fuzz-N.log, in the folder it starts in); they share the corpus as they go.
    [ -n "$runs" ] && limit=(-runs="$(((runs + workers - 1) / workers))")
    split=(-jobs="$workers" -workers="$workers")
    rm -rf "$jobs"
    mkdir -p "$jobs"
    dir="$jobs"
  fi
  if (cd "$dir" &&
      ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
      nice "$build/tests/fuzz/fuzz_$t" "${limit[@]}" "${split[@]}" -max_len=262144 -timeout=10 -rss_limit_mb=2048 \
        -dict="$build/formats.dict" -artifact_prefix="$findings/$t-" -print_final_stats=1 \
        "$corpus" "$build/seeds/$t") >"$log" 2>&1; then
    local logs=("$log")
    [ "$workers" -gt 1 ] && logs=("$jobs"/fuzz-*.log)
    local inputs secs
    inputs=$(cat "${logs[@]}" | grep -o 'stat::number_of_executed_units: *[0-9]*' | grep -o '[0-9]*$' | awk '{ n += $1 } END { print n }')
    secs=$(cat "${logs[@]}" | grep -o 'Done [0-9]* runs in [0-9]* second' | grep -o 'in [0-9]*' | grep -o '[0-9]*' | sort -n | tail -n 1)
    echo "fuzz $t: clean, $inputs inputs in $secs s ($workers worker(s))"
  else
    echo "fuzz $t: FAILED (log: $log); last lines:"
    local logs=("$log")
    [ "$workers" -gt 1 ] && logs=("$log" "$jobs"/fuzz-*.log)
    cat "${logs[@]}" | grep -E "ERROR|runtime error|SUMMARY|Test unit written" | head -n 8
    return 1
  fi
}
# At most --parallel targets at a time; the next starts as soon as any one ends.
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run_one "$t" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
