#!/usr/bin/env python3
"""Builds archives with real tools, damages copies of them, and writes what a recovery must find.

Usage: make_damaged_archives.py OUTDIR [--encrypted PASSWORD]
With --encrypted, the producers are encrypted archives of the same files instead: zip -e, 7-Zip's traditional
encryption, and 7-Zip's AES (256-bit deflated, 128-bit stored), all with PASSWORD.
Writes OUTDIR/<producer>-<damage>.zip and OUTDIR/manifest.tsv with one line per entry of each case:
case, archive path, entry name as Python reads it, the stored name bytes in hex, the flags, CRC-32, size,
and 1 when the entry's bytes are untouched by the damage.
"""
import io
import os
import random
import shutil
import struct
import subprocess
import sys
import zipfile
import zlib

OUT = os.path.abspath(sys.argv[1])
PASSWORD = sys.argv[3] if len(sys.argv) > 3 and sys.argv[2] == "--encrypted" else None
SRC = os.path.join(OUT, "src")
OTHER = os.path.join(OUT, "other")
FILE_TIME = 0x6AFA0AA4
os.environ["TZ"] = "UTC"  # the tools write DOS times in local time
DAMAGES = ["intact", "cdzeroed", "eocdremoved", "trunc50", "trunc90", "zeros1k", "junk3", "junk1000",
           "concat", "bitflip", "crlf", "desc4k", "cutentry", "bitflip8", "flipmid", "zero4k", "removed"]


def make_sources():
    rng = random.Random(20250215)
    words = ["".join(rng.choice("abcdefghijklmnop") for _ in range(rng.randint(2, 9))) for _ in range(400)]
    files = {
        "readme.txt": "Read me first.\n",
        "empty.txt": "",
        "docs/report.txt": " ".join(rng.choice(words) for _ in range(30000)),
        "docs/notes.txt": "\n".join(rng.choice(words) for _ in range(4000)),
        "data/table.csv": "\n".join(",".join(str(rng.randint(0, 999)) for _ in range(8)) for _ in range(3000)),
        "data/random.bin": bytes(rng.getrandbits(8) for _ in range(60000)),
        "caf\u00e9.txt": "accented name\n",
        "deep/a/b/c.txt": "deep\n",
    }
    for name, content in files.items():
        path = os.path.join(SRC, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content.encode() if isinstance(content, str) else content)
    os.makedirs(OTHER, exist_ok=True)
    with open(os.path.join(OTHER, "second-archive.txt"), "w") as f:
        f.write(" ".join(rng.choice(words) for _ in range(5000)))
    # One fixed time for every file and folder, so that the archives come out the same on every run. It holds a LF
    # both as a Unix time (0x6AFA0AA4) and, in UTC, as a DOS time (19:40:20): the extended-time records and the
    # headers' own time fields gain CRs in a text-mode transfer, as they do whenever a file's time holds one.
    for folder in (SRC, OTHER):
        for root, dirs, names in os.walk(folder):
            for name in dirs + names:
                os.utime(os.path.join(root, name), (FILE_TIME, FILE_TIME))
        os.utime(folder, (FILE_TIME, FILE_TIME))
    return sorted(files)


class Unseekable(io.RawIOBase):
    def __init__(self, f):
        self.f = f

    def writable(self):
        return True

    def write(self, b):
        return self.f.write(b)


def python_archive(path, names, method, stream=False, zip64=False):
    def fill(z):
        for name in names:
            with open(os.path.join(SRC, name), "rb") as f:
                data = f.read()
            with z.open(zipfile.ZipInfo(name, (2024, 5, 6, 7, 8, 10)), "w", force_zip64=zip64) as w:
                w.write(data)
    if stream:
        with open(path, "wb") as raw:
            with zipfile.ZipFile(Unseekable(raw), "w", method) as z:
                fill(z)
    else:
        with zipfile.ZipFile(path, "w", method) as z:
            fill(z)


def zstd_archive(path, names):
    """Zstandard entries (method 93), written here: none of the tools writes them into a ZIP archive."""
    date, time = ((2024 - 1980) << 9) | (5 << 5) | 6, (7 << 11) | (8 << 5) | (10 // 2)
    out = bytearray()
    central = bytearray()
    for name in names:
        with open(os.path.join(SRC, name), "rb") as f:
            data = f.read()
        packed = subprocess.run(["zstd", "-q", "-c", "-19"], input=data, capture_output=True, check=True).stdout
        raw = name.encode()
        flags = 0x800 if not name.isascii() else 0
        fields = struct.pack("<HHHHHIIIHH", 63, flags, 93, time, date, zlib.crc32(data), len(packed), len(data),
                             len(raw), 0)
        central += struct.pack("<IH", 0x02014B50, 63) + fields + struct.pack("<HHHII", 0, 0, 0, 0, len(out)) + raw
        out += struct.pack("<I", 0x04034B50) + fields + raw + packed
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(names), len(names), len(central), len(out), 0)
    with open(path, "wb") as f:
        f.write(bytes(out + central + end))


def run(cmd, cwd=SRC, stdout=None):
    subprocess.run(cmd, cwd=cwd, check=True, stdout=stdout, stderr=subprocess.DEVNULL)


def producers(names):
    made = {}
    def target(name):
        return os.path.join(OUT, name + ".orig")
    run(["zip", "-qrX", target("zip"), "."])
    with open(target("zipstdin"), "wb") as f:
        run(["zip", "-qX", "-"] + names, stdout=f)
    run(["zip", "-qX", "-fz", target("zipfz")] + names)
    python_archive(target("pystored"), names, zipfile.ZIP_STORED)
    python_archive(target("pydeflated"), names, zipfile.ZIP_DEFLATED)
    python_archive(target("pydeflatestream"), names, zipfile.ZIP_DEFLATED, stream=True)
    python_archive(target("pystoredstream"), names, zipfile.ZIP_STORED, stream=True)
    python_archive(target("pybzip2"), names, zipfile.ZIP_BZIP2)
    python_archive(target("pylzma"), names, zipfile.ZIP_LZMA)
    python_archive(target("pyzip64"), names, zipfile.ZIP_DEFLATED, zip64=True)
    run(["jar", "cfM", target("jar"), "."])
    run(["7zz", "a", "-tzip", "-bd", target("7z"), "."], stdout=subprocess.DEVNULL)
    run(["7zz", "a", "-tzip", "-mm=Deflate64", "-bd", target("7zdeflate64"), "."], stdout=subprocess.DEVNULL)
    run(["bsdtar", "--format", "zip", "-cf", target("bsdtar"), "."])
    run(["zip", "-qrX", "-Z", "bzip2", target("zipbzip2"), "."])
    for method in ("BZip2", "LZMA", "XZ"):
        run(["7zz", "a", "-tzip", "-mm=" + method, "-bd", target("7z" + method.lower()), "."], stdout=subprocess.DEVNULL)
    zstd_archive(target("pyzstd"), names)
    run(["zip", "-qX", target("other"), "second-archive.txt"], cwd=OTHER)
    for p in ["zip", "zipstdin", "zipfz", "pystored", "pydeflated", "pydeflatestream", "pystoredstream", "pybzip2",
              "pylzma", "pyzip64", "jar", "7z", "7zdeflate64", "bsdtar", "zipbzip2", "7zbzip2", "7zlzma", "7zxz",
              "pyzstd"]:
        made[p] = target(p)
    return made


def encrypted_producers(names):
    made = {}
    def target(name):
        return os.path.join(OUT, name + ".orig")
    run(["zip", "-qrX", "-e", "-P", PASSWORD, target("zipcrypto"), "."])
    for name, options in (("7zzipcrypto", ["-mem=ZipCrypto"]), ("7zaes256", ["-mem=AES256"]),
                          ("7zaes128stored", ["-mem=AES128", "-mm=Copy"])):
        run(["7zz", "a", "-tzip", "-bd", "-p" + PASSWORD] + options + [target(name), "."], stdout=subprocess.DEVNULL)
    run(["zip", "-qX", target("other"), "second-archive.txt"], cwd=OTHER)
    for p in ["zipcrypto", "7zzipcrypto", "7zaes256", "7zaes128stored"]:
        made[p] = target(p)
    return made


def content_crc(z, i):
    """The CRC-32 of an entry's content; an encrypted entry's from the file it was made of."""
    if i.flag_bits & 0x01:
        path = os.path.join(SRC, i.filename)
        if not os.path.exists(path):  # a UTF-8 name without the UTF-8 flag, which Python reads as code page 437
            path = os.path.join(SRC, i.filename.encode("cp437").decode("utf-8"))
        with open(path, "rb") as f:
            return zlib.crc32(f.read()) & 0xFFFFFFFF
    # Python's zipfile cannot decode Deflate64, XZ or Zstandard; the intact archive's own CRC stands for it.
    return i.CRC if i.compress_type in (9, 93, 95) else zlib.crc32(z.read(i)) & 0xFFFFFFFF


def entries(path, shift=0):
    """(name, stored name in hex, flags, crc, size, record start, record end) of each entry in file order, from
    the intact archive's central directory."""
    with zipfile.ZipFile(path) as z:
        infos = z.infolist()
        cd_start = central_directory_offset(path)
        starts = sorted(i.header_offset for i in infos) + [cd_start]
        result = []
        for i in infos:
            end = starts[starts.index(i.header_offset) + 1]
            crc = content_crc(z, i)
            stored = i.filename.encode("utf-8" if i.flag_bits & 0x800 else "cp437").hex()
            result.append((i.filename, stored, i.flag_bits, crc, i.file_size, i.header_offset + shift, end + shift))
        return sorted(result, key=lambda e: e[5])


def central_directory_offset(path):
    data = open(path, "rb").read()
    eocd = data.rfind(b"PK\x05\x06")
    offset = struct.unpack_from("<I", data, eocd + 16)[0]
    if offset == 0xFFFFFFFF:
        locator = data.rfind(b"PK\x06\x07")
        record = struct.unpack_from("<Q", data, locator + 8)[0]
        offset = struct.unpack_from("<Q", data, record + 48)[0]
    return offset


def end_records_start(data):
    start = data.rfind(b"PK\x05\x06")
    zip64 = data.rfind(b"PK\x06\x06")
    return zip64 if zip64 != -1 else start


def damage(kind, data, listing, other):
    """Returns the damaged bytes, the damaged byte range and the entries of the result."""
    rng = random.Random(kind)
    n = len(data)
    if kind == "intact":
        return data, (0, 0), listing
    if kind == "cdzeroed":
        cd = max(e[6] for e in listing)
        return data[:cd] + bytes(n - cd), (cd, n), listing
    if kind == "eocdremoved":
        cut = end_records_start(data)
        return data[:cut], (cut, n), listing
    if kind in ("trunc50", "trunc90"):
        cut = n * (50 if kind == "trunc50" else 90) // 100
        return data[:cut], (cut, n), listing
    if kind == "zeros1k":
        at = n // 2
        return data[:at] + bytes(1024) + data[at + 1024:], (at, at + 1024), listing
    if kind in ("junk3", "junk1000"):
        size = 3 if kind == "junk3" else 1000
        junk = bytes(rng.getrandbits(8) for _ in range(size)).replace(b"P", b"Q")
        return junk + data, (0, 0), [e[:5] + (e[5] + size, e[6] + size) for e in listing]
    if kind == "concat":
        other_data, other_listing = other
        return data + other_data, (0, 0), listing + [e[:5] + (e[5] + n, e[6] + n) for e in other_listing]
    if kind == "crlf":
        # A text-mode transfer: every LF becomes CR LF. Entries whose bytes hold no LF only move.
        moved = []
        for e in listing:
            if b"\n" not in data[e[5]:e[6]]:
                shift = data.count(b"\n", 0, e[5])
                moved.append(e[:5] + (e[5] + shift, e[6] + shift))
            else:
                moved.append(e[:5] + (-1, -1))
        return data.replace(b"\n", b"\r\n"), (-1, -1), moved
    if kind == "desc4k":
        # The 4 KiB block that ends with the largest entry's record (its descriptor, where it has one) zeroed.
        described = [e for e in listing if e[2] & 0x08] or listing
        largest = max(described, key=lambda e: e[6] - e[5])
        at = max(0, largest[6] - 4096)
        return data[:at] + bytes(largest[6] - at) + data[largest[6]:], (at, largest[6]), listing
    if kind == "cutentry":
        # Cut where the middle entry begins: the entries from there on are gone, those before are whole.
        cut = listing[len(listing) // 2][5]
        return data[:cut], (cut, n), listing
    if kind == "bitflip":
        largest = max(listing, key=lambda e: e[6] - e[5])
        at = (largest[5] + largest[6]) // 2
        flipped = bytearray(data)
        flipped[at] ^= 0x08
        return bytes(flipped), (at, at + 1), listing
    if kind == "bitflip8":
        # Bit rot: eight single bits flipped anywhere in the archive, one bit each in eight different bytes.
        flipped = bytearray(data)
        for at in rng.sample(range(n), 8):
            flipped[at] ^= 1 << rng.randrange(8)
        hit = [at for at in range(n) if flipped[at] != data[at]]
        return bytes(flipped), (-1, -1), [e[:5] + ((-1, -1) if any(e[5] <= at < e[6] for at in hit) else e[5:7])
                                          for e in listing]
    if kind == "flipmid":
        # Bit rot in the middle of large compressed text: one bit 5,000 bytes into each text entry longer than that.
        flipped = bytearray(data)
        hit = []
        for e in listing:
            if e[0].endswith((".txt", ".csv")) and e[6] - e[5] > 6000:
                flipped[e[5] + 5000] ^= 1 << rng.randrange(8)
                hit.append(e[5] + 5000)
        return bytes(flipped), (-1, -1), [e[:5] + ((-1, -1) if any(e[5] <= at < e[6] for at in hit) else e[5:7])
                                          for e in listing]
    if kind == "zero4k":
        # A failing disk's lost block: the first whole 4 KiB block inside the largest entry's data, zeroed.
        largest = max(listing, key=lambda e: e[6] - e[5])
        at = (largest[5] + 200 + 4095) // 4096 * 4096
        assert at + 4096 <= largest[6]
        return data[:at] + bytes(4096) + data[at + 4096:], (at, at + 4096), listing
    if kind == "removed":
        # 100 bytes lost from the middle of the largest entry: the entries after it move.
        largest = max(listing, key=lambda e: e[6] - e[5])
        at = (largest[5] + largest[6]) // 2
        return data[:at] + data[at + 100:], (at, at + 100), [
            e[:5] + ((e[5] - 100, e[6] - 100) if e[5] > at else e[5:7]) for e in listing]
    raise ValueError(kind)


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    names = make_sources()
    made = encrypted_producers(names) if PASSWORD else producers(names)
    other_path = os.path.join(OUT, "other.orig")
    other = (open(other_path, "rb").read(), entries(other_path))
    # Written under another name and renamed, so that a manifest that exists is complete.
    with open(os.path.join(OUT, "manifest.tmp"), "w") as manifest:
        for producer, path in made.items():
            data = open(path, "rb").read()
            listing = entries(path)
            for kind in DAMAGES:
                damaged, (a, b), result = damage(kind, data, listing, other)
                case = producer + "-" + kind
                archive = os.path.join(OUT, case + ".zip")
                with open(archive, "wb") as f:
                    f.write(damaged)
                for name, stored, flags, crc, size, start, end in result:
                    intact = start >= 0 and (end <= a or start >= b)
                    fields = [case, archive, name, stored, str(flags), str(crc), str(size), "1" if intact else "0"]
                    manifest.write("\t".join(fields) + "\n")
    os.rename(os.path.join(OUT, "manifest.tmp"), os.path.join(OUT, "manifest.tsv"))


main()
