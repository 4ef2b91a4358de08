#!/usr/bin/env bash
# `make bench`: times Ravelbox against unzip, bsdtar, 7zz and Python's zipfile
# on the benchmark corpus. Every tool unpacks the whole batch, each archive
# into <target>/<archive name without .zip>/ (the layout of
# `ravelbox-cli --batch -r`), as whole processes; each batch is timed on tmpfs
# (/dev/shm, so the disk does not hide the work) and on disk (the build
# folder's file system), runs interleaved between tools. Printed: per tool
# the medians of wall, user and system time, the fastest wall time, and the
# wall ratio of every peer against each Ravelbox command, pair by pair.
#
#   bash bench/run.sh BUILD_DIR
#
# Ravelbox is timed twice: `ravelbox` is the program as users run it
# (`ravelbox-cli --batch`, one process for the batch), `engine` is
# bench/rbx_unpack, which gives libunpacker.so one job per archive the way the
# archive component does, without the program around it.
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
RBX_CMD=${RAVELBOX_BENCH_CMD:-"$BUILD/bin/ravelbox-cli --batch {src} -r -q --overwrite -d {dst}"}
ENGINE_CMD="$BUILD/bin/rbx_unpack {src} {dst}"
SYNC=${RAVELBOX_BENCH_SYNC:-0}
# The corpus generator lies beside the project's clone, in shared/bench.
PROJECT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CORPUS_SCRIPT=${RAVELBOX_BENCH_CORPUS_SCRIPT:-$PROJECT_ROOT/../shared/bench/make_corpus.py}
# Anonymous memory of one Ravelbox batch may not pass this (MiB).
ANON_LIMIT_MIB=64

CORPUS=$BUILD/corpus-$SCALE
SHM_TARGET=/dev/shm/ravelbox-bench-$$
DISK_TARGET=$BUILD/bench-target-$$
LIST=$BUILD/bench-archives.txt
LOG=$BUILD/bench.log
TIMES=$BUILD/bench-times-$$

cleanup() { rm -rf "$SHM_TARGET" "$DISK_TARGET" "$TIMES"; }
trap cleanup EXIT

for tool in unzip bsdtar 7zz python3; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (make deps)" >&2; exit 1; }
done
for program in ravelbox-cli rbx_unpack; do
  [ -x "$BUILD/bin/$program" ] || { echo "bench: $BUILD/bin/$program is not built" >&2; exit 1; }
done

# The corpus is built once per scale and kept in the build folder.
if [ ! -f "$CORPUS/.complete" ]; then
  echo "Building the benchmark corpus (scale $SCALE) in $CORPUS ..."
  rm -rf "$CORPUS"
  python3 "$CORPUS_SCRIPT" "$CORPUS" --scale "$SCALE"
  touch "$CORPUS/.complete"
fi
(cd "$CORPUS" && find . -name '*.zip' -printf '%P\n' | LC_ALL=C sort) > "$LIST"
if [ -n "$(sed 's|.*/||' "$LIST" | sort | uniq -d)" ]; then
  echo "bench: two archives of the corpus share a name; the one-folder-per-name layout needs them apart" >&2
  exit 1
fi

# Peers: one process per archive, each archive into <target>/<name without .zip>/.
per_archive() {  # command-template src dst
  local template=$1 src=$2 dst=$3 rel out name
  while IFS= read -r rel; do
    name=${rel##*/}
    out="$dst/${name%.zip}"
    mkdir -p "$out"
    eval "$template" || echo "bench: failed on $rel" >> "$LOG"
  done < "$LIST"
}
run_unzip()  { per_archive 'unzip -q -o "$src/$rel" -d "$out"' "$1" "$2"; }
run_bsdtar() { per_archive 'bsdtar -xf "$src/$rel" -C "$out"' "$1" "$2"; }
run_7zz()    { per_archive '7zz x -y -bd -bso0 -bsp0 "$src/$rel" -o"$out"' "$1" "$2"; }
# Python's zipfile in one process for the whole batch, as Ravelbox runs.
run_zipfile() {
  python3 - "$1" "$2" "$LIST" <<'PY' || echo "bench: zipfile reported errors" >> "$LOG"
import os, sys, zipfile
src, dst, listing = sys.argv[1:4]
for rel in open(listing).read().split("\n"):
    if rel:
        name = os.path.basename(rel)[:-4]
        with zipfile.ZipFile(os.path.join(src, rel)) as archive:
            archive.extractall(os.path.join(dst, name))
PY
}
expand() {  # template src dst
  local cmd=${1//\{src\}/$2}
  echo "${cmd//\{dst\}/$3}"
}
run_ravelbox() {
  eval "$(expand "$RBX_CMD" "$1" "$2")" || echo "bench: ravelbox batch reported errors" >> "$LOG"
}
run_engine() {
  eval "$(expand "$ENGINE_CMD" "$1" "$2")" || echo "bench: rbx_unpack reported errors" >> "$LOG"
}
export -f per_archive run_unzip run_bsdtar run_7zz run_zipfile expand run_ravelbox run_engine
export LIST LOG RBX_CMD ENGINE_CMD

# Ravelbox's commands first; the ratios compare every peer with each of them.
# (The wizard's run on the same corpus joins RBX_TOOLS here as `wizard`, with
# its own run_wizard: same arguments, source and target folder.)
RBX_TOOLS=(ravelbox engine)
PEERS=(unzip bsdtar 7zz zipfile)
TOOLS=("${RBX_TOOLS[@]}" "${PEERS[@]}")

# Appends "wall user system" of one batch of `tool` into a fresh `target`.
time_batch() {  # tool target
  local tool=$1 target=$2 start end
  rm -rf "$target"
  mkdir -p "$target"
  sync
  /usr/bin/time -f '%e %U %S' -o "$TIMES" bash -c "run_$tool '$CORPUS' '$target'" >> "$LOG" 2>&1
  if [ "$SYNC" = 1 ] && [ "$target" = "$DISK_TARGET/$tool" ]; then
    start=$EPOCHREALTIME
    sync
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" '{ printf "%.2f %s %s\n", $1 + b - a, $2, $3 }' "$TIMES"
  else
    tail -n 1 "$TIMES"
  fi
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
fastest() { sort -g | head -n 1; }

# Ravelbox's commands must leave the same files behind as unzip.
check_output() {
  local reference=$SHM_TARGET/check-unzip tool
  mkdir -p "$reference"
  run_unzip "$CORPUS" "$reference" >> "$LOG" 2>&1
  for tool in "${RBX_TOOLS[@]}"; do
    mkdir -p "$SHM_TARGET/check-$tool"
    "run_$tool" "$CORPUS" "$SHM_TARGET/check-$tool" >> "$LOG" 2>&1
    if diff -r "$SHM_TARGET/check-$tool" "$reference" >> "$LOG" 2>&1; then
      echo "Output check: $tool unpacked the same tree as unzip."
    else
      echo "Output check: $tool's tree differs from unzip's (see $LOG)."
    fi
    rm -rf "$SHM_TARGET/check-$tool"
  done
  rm -rf "$reference"
}

# The largest anonymous memory (RssAnon) of one process over a whole batch,
# sampled every 10 ms.
peak_anonymous() {  # tool
  local target=$SHM_TARGET/memory peak=0 now pid
  mkdir -p "$target"
  bash -c "exec $(expand "$([ "$1" = ravelbox ] && echo "$RBX_CMD" || echo "$ENGINE_CMD")" \
    "$CORPUS" "$target")" >> "$LOG" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    now=$(awk '/^RssAnon:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    if [ -n "$now" ] && [ "$now" -gt "$peak" ]; then peak=$now; fi
    sleep 0.01
  done
  wait "$pid" || true
  rm -rf "$target"
  awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }'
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
for tool in ravelbox engine; do
  peak=$(peak_anonymous "$tool")
  verdict=$(awk -v p="$peak" -v l="$ANON_LIMIT_MIB" 'BEGIN { print (p <= l) ? "within" : "OVER" }')
  echo "Anonymous memory of $tool's batch: peak $peak MiB ($verdict the limit of $ANON_LIMIT_MIB MiB)."
done

declare -A wall user system best
for place in tmpfs disk; do
  target=$SHM_TARGET
  [ "$place" = disk ] && target=$DISK_TARGET
  declare -A walls=() users=() systems=()
  for ((run = 1; run <= RUNS; run++)); do
    for tool in "${TOOLS[@]}"; do  # interleaved, so a noisy moment hits every tool
      read -r w u s < <(time_batch "$tool" "$target/$tool")
      walls[$tool]+="$w "
      users[$tool]+="$u "
      systems[$tool]+="$s "
    done
    rm -rf "$target"
  done
  for tool in "${TOOLS[@]}"; do
    wall[$place,$tool]=$(tr ' ' '\n' <<< "${walls[$tool]}" | grep . | median)
    best[$place,$tool]=$(tr ' ' '\n' <<< "${walls[$tool]}" | grep . | fastest)
    user[$place,$tool]=$(tr ' ' '\n' <<< "${users[$tool]}" | grep . | median)
    system[$place,$tool]=$(tr ' ' '\n' <<< "${systems[$tool]}" | grep . | median)
  done
  unset walls users systems
done

for place in tmpfs disk; do
  echo
  echo "On $place (seconds; medians of $RUNS runs, fastest wall beside):"
  printf '%-10s %8s %8s %8s %8s\n' tool wall fastest user system
  for tool in "${TOOLS[@]}"; do
    printf '%-10s %8s %8s %8s %8s\n' "$tool" "${wall[$place,$tool]}" "${best[$place,$tool]}" \
      "${user[$place,$tool]}" "${system[$place,$tool]}"
  done
  echo "Wall ratio, Ravelbox's median wall divided by the peer's (below 1: Ravelbox is faster):"
  printf '%-10s' ""
  for peer in "${PEERS[@]}"; do printf ' %8s' "$peer"; done
  printf ' %8s\n' fastest
  for tool in "${RBX_TOOLS[@]}"; do
    printf '%-10s' "$tool"
    quickest=""
    for peer in "${PEERS[@]}"; do
      printf ' %8s' "$(awk -v r="${wall[$place,$tool]}" -v p="${wall[$place,$peer]}" \
        'BEGIN { printf "%.2f", r / p }')"
      if [ -z "$quickest" ] || awk -v a="${wall[$place,$peer]}" -v b="$quickest" 'BEGIN { exit !(a < b) }'; then
        quickest=${wall[$place,$peer]}
      fi
    done
    printf ' %8s\n' "$(awk -v r="${wall[$place,$tool]}" -v p="$quickest" 'BEGIN { printf "%.2f", r / p }')"
  done
done
if grep -q '^bench: ' "$LOG"; then
  echo "Some runs reported failures; see $LOG."
fi
