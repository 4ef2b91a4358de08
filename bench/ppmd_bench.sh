#!/bin/bash
# PPMd (ZIP method 98) decoding speed of the engine next to 7zz's, one core,
# MB/s of output, on the same archives made here by 7zz at several orders and
# model sizes (medians of three runs, processor time of one thread, which a busy
# machine disturbs less than the wall clock). Usage: bench/ppmd_bench.sh [BUILD_DIR] (default build-bench,
# configured with -DRAVELBOX_BENCH=ON and a Release build type).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
tool=$build/bin/rbx_codec_bench
[ -x "$tool" ] || { echo "build rbx_codec_bench first (ninja -C $build rbx_codec_bench)" >&2; exit 2; }
command -v 7zz > /dev/null || { echo "7zz is needed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Text: the project's own sources and documents, repeated to 8 MB.
find "$root" -path "$root/build*" -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.md' \) -print | sort | xargs cat > "$work/once"
while [ "$(stat -c %s "$work/once")" -lt 8000000 ]; do cat "$work/once" "$work/once" > "$work/twice"; mv "$work/twice" "$work/once"; done
head -c 8000000 "$work/once" > "$work/text"
# Binary: machine code, 8 MB of the 7zz executable (repeated if shorter).
cat "$(command -v 7zz)" "$(command -v 7zz)" "$(command -v 7zz)" | head -c 8000000 > "$work/binary"

printf '%-8s %-22s %12s %12s\n' data settings "Ravelbox" "7zz"
for spec in "text o=4 mem=16 mx=5" "text o=6 mem=16 mx=5" "text o=8 mem=64 mx=5" \
            "text o=16 mem=1 mx=5" "text o=8 mem=1 mx=9" "binary o=6 mem=16 mx=5" \
            "binary o=8 mem=64 mx=5"; do
    set -- $spec
    data=$1 order=${2#o=} mem=${3#mem=} level=${4#mx=}
    name="$data-o$order-m$mem-x$level"
    mkdir -p "$work/$name"
    7zz a -tzip -bd -mx="$level" -mm="PPMd:o=$order:mem=${mem}m" "$work/$name/a.zip" "$work/$data" > /dev/null
    ours=$("$tool" "$work/$name" 3 | awk '/Ravelbox PpmdDecoder/ {print $3}')
    rates=()
    for run in 1 2 3; do
        # Processor time (user + system) of a single-threaded test run.
        cpu=$( { /usr/bin/time -f '%U %S' 7zz t -mmt=1 "$work/$name/a.zip" > /dev/null; } 2>&1 | tail -1)
        rates+=("$(echo "8 / (${cpu% *} + ${cpu#* })" | bc -l)")
    done
    median=$(printf '%s\n' "${rates[@]}" | sort -g | sed -n 2p)
    printf '%-8s %-22s %8s MB/s %8.1f MB/s\n' "$data" "o=$order mem=${mem}m mx=$level" "$ours" "$median"
done
