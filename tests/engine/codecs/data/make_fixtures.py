#!/usr/bin/env python3
"""Rebuilds the Deflate64 fixtures of the codec tests with 7zz.

Each fixture is the raw Deflate64 stream of one ZIP entry written by
`7zz a -tzip -mm=Deflate64`; fixtures.txt lists name, size and CRC-32 of the
original bytes, which the tests check the decoder's output against.
"""
import os
import random
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def text_like(rng, size):
    words = ["alpha", "beta", "gamma", "delta", "window", "stream", "block", "code",
             "length", "distance", "literal", "huffman", "\n", ", ", ". "]
    out = []
    n = 0
    while n < size:
        w = rng.choice(words)
        out.append(w + " ")
        n += len(w) + 1
    return "".join(out).encode()[:size]


def contents():
    rng = random.Random(64)
    far = rng.randbytes(20000)
    gap = rng.randbytes(30000)
    yield "small-text", text_like(rng, 600)
    # A block repeated 50,000 bytes later needs the distance codes Deflate lacks.
    yield "far-repeats", far + gap + far + text_like(rng, 5000) + far[:9000]
    # Long runs let the encoder use matches longer than 258 bytes.
    yield "long-runs", b"a" * 300000 + text_like(rng, 20000) + b"\0" * 200000 + rng.randbytes(3000)
    yield "mixed-1m", b"".join(text_like(rng, 50000) + rng.randbytes(500) + gap[: rng.randint(1000, 8000)]
                               for _ in range(14))


def raw_stream(zip_path):
    with open(zip_path, "rb") as f:
        data = f.read()
    sig, _, flags, method, _, _, _, csize, _, nlen, xlen = struct.unpack("<IHHHHHIIIHH", data[:30])
    assert sig == 0x04034B50 and method == 9 and not flags & 8, (sig, method, flags)
    start = 30 + nlen + xlen
    return data[start:start + csize]


def main():
    lines = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, blob in contents():
            src = os.path.join(tmp, name)
            with open(src, "wb") as f:
                f.write(blob)
            zpath = os.path.join(tmp, name + ".zip")
            subprocess.run(["7zz", "a", "-tzip", "-mm=Deflate64", "-mx=9", zpath, src],
                           check=True, stdout=subprocess.DEVNULL)
            with open(os.path.join(HERE, name + ".deflate64"), "wb") as f:
                f.write(raw_stream(zpath))
            lines.append("%s %d %08x\n" % (name, len(blob), zlib.crc32(blob)))
    with open(os.path.join(HERE, "fixtures.txt"), "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
