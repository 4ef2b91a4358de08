"""Makes the archives of the name-encoding tests in the folder given.

Each `<stem>.zip` comes with `<stem>.names`: the names a correct reader
shows, one per line, in archive order. Python's zipfile writes the code-page
archives, with its name encoding patched so names are stored as raw bytes of
the page and the UTF-8 flag (bit 11) stays clear; `zip` stores the bytes of
file names on disk as they are; `7zz` writes flagged UTF-8 names.
"""

import os
import struct
import subprocess
import sys
import zipfile
import zlib

HOST_DOS, HOST_UNIX, HOST_NTFS = 0, 3, 11

# Names as people give them, per code page; DOS pages written from a DOS
# host, Windows pages from an NTFS host, as the writers of those systems do.
TABLES = {
    "cp437": (HOST_DOS, ["Grüße an Müller.txt", "Bücher/Übersicht.doc", "café.jpg", "readme.txt"]),
    "cp850": (HOST_DOS, ["Søren Kierkegaard.pdf", "Ålesund/kørsel.txt", "Øl.txt"]),
    "cp852": (HOST_DOS, ["Příliš žluťoučký kůň.txt", "Łódź/zdjęcia.jpg", "Dvořák.mp3"]),
    "cp866": (HOST_DOS, ["Отчёт за март.xls", "Документы/письмо.doc", "ПРИВЕТ.txt"]),
    "cp1250": (HOST_NTFS, ["Příliš žluťoučký kůň.txt", "Łódź/zdjęcia.jpg", "Dvořák.mp3"]),
    "cp1251": (HOST_NTFS, ["Отчёт за март.xls", "Документы/письмо.doc", "привет.txt"]),
    "cp1252": (HOST_NTFS, ["Grüße an Müller.txt", "Ça va, garçon.doc", "Œuvres complètes.txt"]),
    "cp932": (HOST_NTFS, ["会議資料.docx", "表だよ/新しいフォルダ.txt", "写真.jpg", "ソフト.exe"]),
    "cp936": (HOST_NTFS, ["中文文件.txt", "资料/会议记录.doc", "新建文件夹.txt"]),
    "cp949": (HOST_NTFS, ["한글 문서.hwp", "사진/여행.jpg", "프로젝트 계획.doc"]),
    "cp950": (HOST_NTFS, ["繁體中文.txt", "資料/會議記錄.doc", "報告.doc"]),
}


class RawNameInfo(zipfile.ZipInfo):
    """A ZipInfo whose name is stored as the bytes of one code page, unflagged."""

    def __init__(self, name, page, host, extra=b""):
        super().__init__(name, date_time=(2024, 5, 1, 12, 0, 0))
        self.page = page
        self.create_system = host
        self.extra = extra

    def _encodeFilenameFlags(self):
        if self.page == "raw":
            return self.filename.encode("utf-8", "surrogateescape"), self.flag_bits & ~0x800
        return self.filename.encode(self.page), self.flag_bits & ~0x800


def write_archive(folder, stem, entries, shown):
    with zipfile.ZipFile(os.path.join(folder, stem + ".zip"), "w") as archive:
        for info in entries:
            archive.writestr(info, b"x")
    with open(os.path.join(folder, stem + ".names"), "w", encoding="utf-8") as names:
        names.write("".join(name + "\n" for name in shown))


def unicode_path_field(utf8_name, stored_bytes):
    body = struct.pack("<BI", 1, zlib.crc32(stored_bytes)) + utf8_name.encode("utf-8")
    return struct.pack("<HH", 0x7075, len(body)) + body


def code_page_archives(folder):
    for page, (host, names) in TABLES.items():
        write_archive(folder, "names-" + page, [RawNameInfo(n, page, host) for n in names], names)
        # The same archive read with IBM437 forced.
        shown = [n.encode(page).decode("cp437") for n in names]
        with open(os.path.join(folder, "names-" + page + ".as-cp437"), "w", encoding="utf-8") as f:
            f.write("".join(name + "\n" for name in shown))


def field_and_flag_archives(folder):
    # A valid Unicode path field wins over the stored bytes; a stale one
    # (its CRC names other bytes) is ignored.
    stale = unicode_path_field("Falsch.txt", b"other")
    entries = [
        RawNameInfo("Gr__e.txt", "cp437", HOST_DOS, unicode_path_field("Grüße.txt", b"Gr__e.txt")),
        RawNameInfo("Отчёт.txt", "cp866", HOST_DOS,
                    unicode_path_field("Bericht.txt", "Отчёт.txt".encode("cp866"))),
        RawNameInfo("Привет.txt", "cp866", HOST_DOS, stale),
    ]
    write_archive(folder, "unicode-field", entries, ["Grüße.txt", "Bericht.txt", "Привет.txt"])
    # Flagged UTF-8 names stay as they are, whatever they look like.
    flagged = ["日本語.txt", "Ελληνικά.txt", "Grüße.txt"]
    with zipfile.ZipFile(os.path.join(folder, "utf8-flag.zip"), "w") as archive:
        for name in flagged:
            archive.writestr(name, b"x")
    with open(os.path.join(folder, "utf8-flag.names"), "w", encoding="utf-8") as f:
        f.write("".join(name + "\n" for name in flagged))
    # Unflagged valid UTF-8 stays UTF-8; the other names are guessed.
    mixed = [RawNameInfo("Zürich.txt", "raw", HOST_UNIX)] + [
        RawNameInfo(n, "cp866", HOST_DOS) for n in TABLES["cp866"][1]]
    write_archive(folder, "mixed", mixed, ["Zürich.txt"] + TABLES["cp866"][1])


def tool_archives(folder):
    # zip keeps the bytes of names on disk: a Linux machine in a CP1251 or
    # CP866 locale writes exactly these, unflagged, from a Unix host.
    for page in ("cp1251", "cp866"):
        source = os.path.join(folder, "zip-src-" + page)
        os.makedirs(source, exist_ok=True)
        names = ["Отчёт за март.xls", "письмо.doc", "Привет.txt"]
        for name in names:
            with open(os.path.join(source.encode(), name.encode(page)), "wb") as f:
                f.write(b"x")
        target = os.path.abspath(os.path.join(folder, "zip-" + page + ".zip"))
        subprocess.run(["zip", "-q", target] + [n.encode(page) for n in names], cwd=source,
                       check=True)
        with open(os.path.join(folder, "zip-" + page + ".names"), "w", encoding="utf-8") as f:
            f.write("".join(name + "\n" for name in names))
    # 7zz writes non-ASCII names as flagged UTF-8.
    source = os.path.join(folder, "7zz-src")
    os.makedirs(source, exist_ok=True)
    names = ["会議資料.docx", "Отчёт.txt"]
    for name in names:
        with open(os.path.join(source, name), "wb") as f:
            f.write(b"x")
    target = os.path.abspath(os.path.join(folder, "7zz-utf8.zip"))
    subprocess.run(["7zz", "a", "-tzip", "-bso0", "-bsp0", target] + names, cwd=source, check=True)
    with open(os.path.join(folder, "7zz-utf8.names"), "w", encoding="utf-8") as f:
        f.write("".join(name + "\n" for name in names))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    code_page_archives(folder)
    field_and_flag_archives(folder)
    tool_archives(folder)


if __name__ == "__main__":
    main()
