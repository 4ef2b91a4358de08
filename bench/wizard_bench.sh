#!/usr/bin/env bash
# `make bench`, the wizard's part: the same corpus unpacked by the wizard
# window (offscreen platform, rbx_wizard_bench) and by `ravelbox --batch -r`,
# each into a fresh folder on tmpfs, medians of wall and user CPU time, and
# the wizard/CLI ratio (goal: at most 1.1).
#
#   bash bench/wizard_bench.sh BUILD_DIR
#
# Environment: RAVELBOX_BENCH_SCALE (default 1.0), RAVELBOX_BENCH_RUNS (default 5),
# RAVELBOX_BENCH_CORPUS_SCRIPT (the corpus generator, as for run.sh).
set -euo pipefail

BUILD=$(cd "${1:-build-bench}" && pwd)
SCALE=${RAVELBOX_BENCH_SCALE:-1.0}
RUNS=${RAVELBOX_BENCH_RUNS:-5}
PROJECT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CORPUS_SCRIPT=${RAVELBOX_BENCH_CORPUS_SCRIPT:-$PROJECT_ROOT/../shared/bench/make_corpus.py}
CORPUS=$BUILD/corpus-$SCALE
TARGET=/dev/shm/ravelbox-wizard-bench-$$
LOG=$BUILD/wizard-bench.log

WIZARD=$BUILD/bin/rbx_wizard_bench
CLI=$BUILD/bin/ravelbox
for tool in "$WIZARD" "$CLI"; do
  [ -x "$tool" ] || { echo "wizard bench: $tool is missing (build with RAVELBOX_GUI=ON)" >&2; exit 1; }
done

trap 'rm -rf "$TARGET" "$TARGET.ini"' EXIT

if [ ! -f "$CORPUS/.complete" ]; then
  echo "Building the benchmark corpus (scale $SCALE) in $CORPUS ..."
  rm -rf "$CORPUS"
  python3 "$CORPUS_SCRIPT" "$CORPUS" --scale "$SCALE"
  touch "$CORPUS/.complete"
fi

# Prints "wall user" seconds of one batch into a fresh target.
time_one() {  # wizard|cli
  rm -rf "$TARGET"
  mkdir -p "$TARGET"
  local out
  if [ "$1" = wizard ]; then
    out=$( { /usr/bin/time -f '%e %U' env QT_QPA_PLATFORM=offscreen "$WIZARD" "$CORPUS" "$TARGET" >> "$LOG"; } 2>&1 | tail -n 1)
  else
    out=$( { /usr/bin/time -f '%e %U' "$CLI" --batch "$CORPUS" -r -q -d "$TARGET" >> "$LOG"; } 2>&1 | tail -n 1)
  fi
  echo "$out"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: > "$LOG"
declare -A wall user
for ((run = 1; run <= RUNS; run++)); do
  for tool in cli wizard; do  # interleaved, so a noisy moment hits both
    read -r w u <<< "$(time_one "$tool")"
    wall[$tool]+="$w "
    user[$tool]+="$u "
  done
done

med() { tr ' ' '\n' <<< "$1" | grep . | median; }
cw=$(med "${wall[cli]}"); cu=$(med "${user[cli]}")
ww=$(med "${wall[wizard]}"); wu=$(med "${user[wizard]}")
echo
echo "Wizard against ravelbox --batch (tmpfs, $RUNS runs, scale $SCALE):"
printf '%-22s %10s %10s\n' "" "wall (s)" "user (s)"
printf '%-22s %10s %10s\n' "ravelbox --batch -r" "$cw" "$cu"
printf '%-22s %10s %10s\n' "wizard (offscreen)" "$ww" "$wu"
awk -v w="$ww" -v c="$cw" -v wu="$wu" -v cu="$cu" \
  'BEGIN { printf "wizard/CLI ratio: %.2f wall, %.2f user CPU (goal: at most 1.10)\n", w / c, (cu > 0 ? wu / cu : 0) }'
