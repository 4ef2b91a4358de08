#!/usr/bin/env bash
# `make bench`: times Ravelbox's engine against unzip, bsdtar and 7zz on the
# benchmark corpus. Every tool unpacks the whole batch (each archive into its
# own folder of a fresh target) as whole processes; each batch is timed on
# tmpfs (/dev/shm, so the disk does not hide the engine) and on disk, and the
# medians are printed with each peer's time as a multiple of Ravelbox's.
#
#   bash bench/run.sh BUILD_DIR
#
# Environment:
#   RAVELBOX_BENCH_SCALE  corpus size, 1.0 = about 1 GiB unpacked (default 1.0)
#   RAVELBOX_BENCH_RUNS   timed runs per tool and place (default 5)
#   RAVELBOX_BENCH_CMD    Ravelbox's batch command; {src} and {dst} stand for
#                         the corpus folder and the target folder
#   RAVELBOX_BENCH_SYNC   1: include a sync in every disk timing
#   RAVELBOX_BENCH_CORPUS_SCRIPT  the corpus generator (default: the shared one)
set -euo pipefail

BUILD=$(cd "${1:-build-bench}" && pwd)
SCALE=${RAVELBOX_BENCH_SCALE:-1.0}
RUNS=${RAVELBOX_BENCH_RUNS:-5}
RBX_CMD=${RAVELBOX_BENCH_CMD:-"$BUILD/bin/rbx_unpack {src} {dst}"}
SYNC=${RAVELBOX_BENCH_SYNC:-0}
# The corpus generator lies beside the project's clone, in shared/bench.
PROJECT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CORPUS_SCRIPT=${RAVELBOX_BENCH_CORPUS_SCRIPT:-$PROJECT_ROOT/../shared/bench/make_corpus.py}

CORPUS=$BUILD/corpus-$SCALE
SHM_TARGET=/dev/shm/ravelbox-bench-$$
DISK_TARGET=$BUILD/bench-target-$$
LIST=$BUILD/bench-archives.txt
LOG=$BUILD/bench.log

cleanup() { rm -rf "$SHM_TARGET" "$DISK_TARGET"; }
trap cleanup EXIT

for tool in unzip bsdtar 7zz python3; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (make deps)" >&2; exit 1; }
done

# The corpus is built once per scale and kept in the build folder.
if [ ! -f "$CORPUS/.complete" ]; then
  echo "Building the benchmark corpus (scale $SCALE) in $CORPUS ..."
  rm -rf "$CORPUS"
  python3 "$CORPUS_SCRIPT" "$CORPUS" --scale "$SCALE"
  touch "$CORPUS/.complete"
fi
(cd "$CORPUS" && find . -name '*.zip' -printf '%P\n' | LC_ALL=C sort) > "$LIST"

# Peers: one process per archive, each archive into <target>/<path without .zip>/.
per_archive() {  # command-template src dst
  local template=$1 src=$2 dst=$3 rel out
  while IFS= read -r rel; do
    out="$dst/${rel%.zip}"
    mkdir -p "$out"
    eval "$template" || echo "bench: failed on $rel" >> "$LOG"
  done < "$LIST"
}
run_unzip()  { per_archive 'unzip -q -o "$src/$rel" -d "$out"' "$1" "$2"; }
run_bsdtar() { per_archive 'bsdtar -xf "$src/$rel" -C "$out"' "$1" "$2"; }
run_7zz()    { per_archive '7zz x -y -bd -bso0 -bsp0 "$src/$rel" -o"$out"' "$1" "$2"; }
run_ravelbox() {
  local cmd=${RBX_CMD//\{src\}/$1}
  cmd=${cmd//\{dst\}/$2}
  eval "$cmd" || echo "bench: ravelbox batch reported errors" >> "$LOG"
}

TOOLS=(ravelbox unzip bsdtar 7zz)

# Prints the seconds one batch of `tool` takes into a fresh `target`.
time_batch() {  # tool target
  local tool=$1 target=$2 start end
  rm -rf "$target"
  mkdir -p "$target"
  sync
  start=$EPOCHREALTIME
  "run_$tool" "$CORPUS" "$target" >> "$LOG" 2>&1
  if [ "$SYNC" = 1 ] && [ "$target" = "$DISK_TARGET" ]; then sync; fi
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# A quick check that Ravelbox and unzip leave the same files behind.
check_output() {
  local a=$SHM_TARGET/check-ravelbox b=$SHM_TARGET/check-unzip
  mkdir -p "$a" "$b"
  run_ravelbox "$CORPUS" "$a" >> "$LOG" 2>&1
  run_unzip "$CORPUS" "$b" >> "$LOG" 2>&1
  if diff -rq "$a" "$b" >> "$LOG" 2>&1; then
    echo "Output check: Ravelbox and unzip unpacked identical trees."
  else
    echo "Output check: Ravelbox's tree differs from unzip's (see $LOG)."
  fi
  rm -rf "$a" "$b"
}

: > "$LOG"
entries=$(python3 - "$CORPUS" <<'PY'
import os, sys, zipfile
n = u = 0
for d, _, fs in os.walk(sys.argv[1]):
    for f in fs:
        if f.endswith(".zip"):
            for i in zipfile.ZipFile(os.path.join(d, f)).infolist():
                n += 1
                u += i.file_size
print("%d entries, %.1f MiB unpacked" % (n, u / 1048576))
PY
)
echo "Batch: $(wc -l < "$LIST") archives, $entries (scale $SCALE); $RUNS runs per tool and place."
check_output

declare -A shm disk
for place in shm disk; do
  target=$SHM_TARGET
  [ "$place" = disk ] && target=$DISK_TARGET
  declare -A times=()
  for ((run = 1; run <= RUNS; run++)); do
    for tool in "${TOOLS[@]}"; do  # interleaved, so a noisy moment hits every tool
      times[$tool]+="$(time_batch "$tool" "$target/$tool") "
    done
    rm -rf "$target"
  done
  for tool in "${TOOLS[@]}"; do
    value=$(tr ' ' '\n' <<< "${times[$tool]}" | grep . | median)
    if [ "$place" = shm ]; then shm[$tool]=$value; else disk[$tool]=$value; fi
  done
  unset times
done

printf '\n%-10s %14s %8s %14s %8s\n' tool "tmpfs med (s)" ratio "disk med (s)" ratio
for tool in "${TOOLS[@]}"; do
  printf '%-10s %14s %8s %14s %8s\n' "$tool" "${shm[$tool]}" \
    "$(awk -v p="${shm[$tool]}" -v r="${shm[ravelbox]}" 'BEGIN { printf "%.2f", p / r }')" \
    "${disk[$tool]}" \
    "$(awk -v p="${disk[$tool]}" -v r="${disk[ravelbox]}" 'BEGIN { printf "%.2f", p / r }')"
done
echo "(ratio: the tool's median time divided by Ravelbox's; above 1 means Ravelbox is faster)"
if grep -q '^bench: ' "$LOG"; then
  echo "Some runs reported failures; see $LOG."
fi
