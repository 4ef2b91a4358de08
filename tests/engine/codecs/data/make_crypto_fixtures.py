#!/usr/bin/env python3
"""Rebuilds the encrypted-entry fixtures of the codec tests.

Entries are encrypted by Info-ZIP zip (ZipCrypto, data descriptor) and by 7zz
(ZipCrypto with a CRC check byte; WinZip AES 128/192/256, deflated and
stored). For each entry the raw data as stored in the archive goes to
<name>.enc, and crypto-fixtures.txt gets one line:
  name password flags crc dostime method plainsize plaincrc aes-extra-field
(hexadecimal numbers; the extra field is the 0x9901 field's data, or '-').
"""
import os
import random
import struct
import subprocess
import tempfile
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PASSWORD = "secret"


def plain_text():
    rng = random.Random(7)
    return "".join(rng.choice(["secret ", "data ", "zip ", "\n"]) for _ in range(800)).encode()


def aes_field(extra):
    pos = 0
    while pos + 4 <= len(extra):
        tag, size = struct.unpack("<HH", extra[pos:pos + 4])
        if tag == 0x9901:
            return extra[pos + 4:pos + 4 + size].hex()
        pos += 4 + size
    return "-"


def raw_entry(path):
    data = open(path, "rb").read()
    info = zipfile.ZipFile(path).infolist()[0]
    name_len, extra_len = struct.unpack("<HH", data[info.header_offset + 26:info.header_offset + 30])
    start = info.header_offset + 30 + name_len + extra_len
    dostime = (info.date_time[3] << 11) | (info.date_time[4] << 5) | (info.date_time[5] // 2)
    return info, data[start:start + info.compress_size], dostime


def main():
    plain = plain_text()
    makers = [
        ("zipcrypto-stored-descriptor", ["zip", "-q", "-P", PASSWORD, "-0", "{zip}", "plain.txt"]),
        ("zipcrypto-deflated-descriptor", ["sh", "-c", "zip -q -P %s {zip} - < plain.txt" % PASSWORD]),
        ("zipcrypto-deflated-crc", ["7zz", "a", "-tzip", "-mem=ZipCrypto", "-p" + PASSWORD, "{zip}", "plain.txt"]),
        ("aes128-deflated", ["7zz", "a", "-tzip", "-mem=AES128", "-p" + PASSWORD, "{zip}", "plain.txt"]),
        ("aes192-deflated", ["7zz", "a", "-tzip", "-mem=AES192", "-p" + PASSWORD, "{zip}", "plain.txt"]),
        ("aes256-stored", ["7zz", "a", "-tzip", "-mem=AES256", "-mm=Copy", "-p" + PASSWORD, "{zip}", "plain.txt"]),
    ]
    lines = []
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, "plain.txt"), "wb") as f:
            f.write(plain)
        for name, command in makers:
            zpath = os.path.join(tmp, name + ".zip")
            subprocess.run([part.replace("{zip}", zpath) for part in command], cwd=tmp, check=True,
                           stdout=subprocess.DEVNULL)
            info, raw, dostime = raw_entry(zpath)
            with open(os.path.join(HERE, name + ".enc"), "wb") as f:
                f.write(raw)
            field = aes_field(info.extra)
            method = int(field[-4:-2], 16) if field != "-" else info.compress_type
            lines.append("%s %s %x %08x %04x %d %d %08x %s\n" % (
                name, PASSWORD, info.flag_bits, info.CRC, dostime, method, len(plain),
                zlib.crc32(plain), field))
    with open(os.path.join(HERE, "crypto-fixtures.txt"), "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
