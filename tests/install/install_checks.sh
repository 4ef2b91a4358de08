# Shared helpers of the install checks: a scratch folder, a small archive, a
# run of the command line from an unrelated folder. Sourced, not run.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A scratch folder removed on every way out.
work=$(mktemp -d "${TMPDIR:-/tmp}/ravelbox-install.XXXXXX")
trap 'rm -rf "$work"' EXIT

# make_archive FILE: a small archive with a folder entry, made by Python's zipfile.
make_archive() {
    "${RAVELBOX_PYTHON:-python3}" - "$1" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("bericht/liesmich.txt", "Grüße aus dem Archiv\n" * 50)
    z.writestr("zahlen.csv", "1;2;3\n")
PY
}

# unpacks_from_elsewhere LABEL PROGRAM...: runs `PROGRAM --batch SRC -d out`
# from a fresh folder unrelated to the program and checks what it wrote.
unpacks_from_elsewhere() {
    local label=$1
    shift
    local run=$work/run-$label
    mkdir -p "$run/src" "$run/elsewhere"
    make_archive "$run/src/paket.zip"
    (cd "$run/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY "$@" --batch "$run/src" -d out -q) \
        || fail "$label: --batch exited with $?"
    grep -q "Grüße aus dem Archiv" "$run/elsewhere/out/paket/bericht/liesmich.txt" \
        || fail "$label: the archive's file is missing below the relative -d folder"
    [ -f "$run/elsewhere/out/paket/zahlen.csv" ] || fail "$label: zahlen.csv missing"
}

# shows_versions LABEL PROGRAM: -V names our version, finds the engine and
# names its libraries.
shows_versions() {
    local label=$1 program=$2 out
    out=$(cd "$work" && "$program" -V) || fail "$label: -V exited with $?"
    grep -q "^ravelbox $version\$" <<<"$out" || fail "$label: version $version not shown: $out"
    grep -q "^Entpack-Engine [0-9]" <<<"$out" || fail "$label: engine not found: $out"
    grep -q "bzip2 [0-9]" <<<"$out" || fail "$label: engine libraries not shown: $out"
}

# links_no_qt FILE: neither a direct nor an indirect Qt library.
links_no_qt() {
    if ldd "$1" | grep -i 'libQt'; then
        fail "$1 links a Qt library"
    fi
}
