#!/usr/bin/env python3
"""Makes test archives with the real tools: a small tree (text, a 3 MiB binary,
an empty file and folder, a link, a non-ASCII name) packed by Info-ZIP zip,
7zz and Python's zipfile with several methods, some encrypted with "secret".

Usage: make_fixtures.py OUTDIR   (OUTDIR/tree is the source, OUTDIR/*.zip the archives)
"""
import os
import random
import shutil
import subprocess
import sys
import zipfile

PASSWORD = "secret"
STAMP = 1600000000  # even, so DOS times hold it exactly


def make_tree(tree):
    os.makedirs(os.path.join(tree, "sub", "deeper"))
    os.makedirs(os.path.join(tree, "empty"))
    rng = random.Random(7)
    files = {
        "readme.txt": b"Hello, engine.\n" * 200,
        "sub/data.bin": bytes(rng.getrandbits(8) for _ in range(1 << 16)) * 48,
        "sub/deeper/empty.txt": b"",
        "Gr\u00fc\u00dfe.txt": "Gr\u00fc\u00dfe aus der Datei\n".encode(),
    }
    for name, data in files.items():
        with open(os.path.join(tree, name), "wb") as f:
            f.write(data)
    os.symlink("sub/deeper/empty.txt", os.path.join(tree, "link"))
    for root, dirs, names in os.walk(tree, topdown=False):
        for n in names + dirs:
            os.utime(os.path.join(root, n), (STAMP, STAMP), follow_symlinks=False)


def run(args, cwd):
    subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL)


def python_zip(tree, path, method):
    with zipfile.ZipFile(path, "w", compression=method) as z:
        for root, dirs, names in os.walk(tree):
            for n in sorted(dirs) + sorted(names):
                full = os.path.join(root, n)
                rel = os.path.relpath(full, tree)
                if os.path.islink(full):
                    info = zipfile.ZipInfo(rel, date_time=zipfile.ZipInfo.from_file(full).date_time)
                    info.create_system = 3
                    info.external_attr = 0o120777 << 16
                    z.writestr(info, os.readlink(full))
                else:
                    z.write(full, rel)


def main():
    out = sys.argv[1]
    shutil.rmtree(out, ignore_errors=True)
    tree = os.path.join(out, "tree")
    make_tree(tree)
    if shutil.which("zip"):
        run(["zip", "-r", "-y", "-q", "../infozip-deflate.zip", "."], tree)
        run(["zip", "-r", "-y", "-q", "-Z", "bzip2", "../infozip-bzip2.zip", "."], tree)
        run(["zip", "-r", "-y", "-q", "-P", PASSWORD, "../infozip-zipcrypto.zip", "."], tree)
    if shutil.which("7zz"):
        for name, options in [("7z-deflate64", ["-mm=Deflate64"]),
                              ("7z-lzma", ["-mm=LZMA"]),
                              ("7z-aes256-deflate", ["-mem=AES256", "-p" + PASSWORD]),
                              ("7z-aes128-lzma", ["-mm=LZMA", "-mem=AES128", "-p" + PASSWORD]),
                              ("7z-zipcrypto-bzip2", ["-mm=BZip2", "-mem=ZipCrypto",
                                                      "-p" + PASSWORD]),
                              ("7z-ppmd", ["-mm=PPMd"]),
                              ("7z-aes256-ppmd", ["-mm=PPMd:o=8:mem=2m", "-mem=AES256",
                                                  "-p" + PASSWORD]),
                              ("7z-zipcrypto-ppmd-cutoff", ["-mm=PPMd:o=16:mem=1m", "-mx=9",
                                                            "-mem=ZipCrypto", "-p" + PASSWORD])]:
            run(["7zz", "a", "-tzip", "-snl", "-bd", *options, "../" + name + ".zip", "."], tree)
    python_zip(tree, os.path.join(out, "python-lzma.zip"), zipfile.ZIP_LZMA)
    python_zip(tree, os.path.join(out, "python-deflate.zip"), zipfile.ZIP_DEFLATED)


if __name__ == "__main__":
    main()
