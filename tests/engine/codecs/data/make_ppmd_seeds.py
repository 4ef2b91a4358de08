#!/usr/bin/env python3
"""Writes the PPMd fuzz seeds in fuzz/ppmd: short method-98 streams made by 7zz.

Each seed is one byte of piece sizes, the entry size (16 bits, little-endian)
and the entry's data as 7zz wrote it. Run from this folder; needs 7zz.
"""
import os
import random
import struct
import subprocess
import tempfile
import zipfile

WORDS = [b"model ", b"context ", b"order ", b"escape ", b"symbol ", b"\n", b"memory ", b"range "]


def text(size, seed):
    rng = random.Random(seed)
    out = bytearray()
    while len(out) < size:
        out += rng.choice(WORDS)
        if rng.random() < 0.1:
            out += bytes(rng.randrange(256) for _ in range(rng.randrange(1, 40)))
    return bytes(out[:size])


def repeats(size, seed):
    """Random 64-byte blocks, each four times: deep contexts at every byte fill
    a one-MiB model within a few ten thousand bytes."""
    rng = random.Random(seed)
    out = bytearray()
    while len(out) < size:
        out += bytes(rng.randrange(256) for _ in range(64)) * 4
    return bytes(out[:size])


def entry_data(data, options, switches):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "d")
        arc = os.path.join(tmp, "d.zip")
        with open(src, "wb") as f:
            f.write(data)
        subprocess.run(["7zz", "a", "-tzip", "-bd", "-mm=" + options, *switches, arc, src],
                       check=True, stdout=subprocess.DEVNULL)
        info = zipfile.ZipFile(arc).infolist()[0]
        assert info.compress_type == 98, options
        with open(arc, "rb") as f:
            f.seek(info.header_offset)
            header = f.read(30)
            name_len, extra_len = struct.unpack("<HH", header[26:30])
            f.seek(info.header_offset + 30 + name_len + extra_len)
            return f.read(info.compress_size)


SEEDS = [
    (0, text(2000, 1), "PPMd:o=2:mem=1m", []),
    (7, text(3000, 2), "PPMd:o=6:mem=1m", []),
    (14, text(3000, 3), "PPMd:o=16:mem=2m", ["-mx=9"]),
    (21, bytes(range(256)) * 8 + text(1000, 4), "PPMd:o=4:mem=1m", ["-mx=9"]),
    # Fills one MiB several times over: restart, then cut-off.
    (3, repeats(60000, 5), "PPMd:o=16:mem=1m", []),
    (9, repeats(60000, 6), "PPMd:o=16:mem=1m", ["-mx=9"]),
]

os.makedirs("fuzz/ppmd", exist_ok=True)
for number, (chunks, data, options, switches) in enumerate(SEEDS):
    packed = entry_data(data, options, switches)
    with open("fuzz/ppmd/seed-%02d" % number, "wb") as f:
        f.write(bytes([chunks]) + struct.pack("<H", len(data)) + packed)
