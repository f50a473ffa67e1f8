#!/usr/bin/env python3
"""Single-bit flips in the header fields of each producer's intact archive: for each field, how many of the hit
entries come back intact, how many files come back with wrong content under their plain name, and how many other
entries of the archive are lost.

  header_flips.py CLI WORKDIR     (two flips per field and producer, at seeded random bytes and bits)
"""
import collections
import io
import os
import random
import shutil
import struct
import subprocess
import sys
import zipfile

import bench

LOCAL = [(0, 4, "signature"), (4, 2, "version"), (6, 2, "flags"), (8, 2, "method"), (18, 4, "csize"),
         (22, 4, "usize"), (14, 4, "crc"), (26, 2, "name length"), (28, 2, "extra length")]
CENTRAL = [(8, 2, "flags"), (10, 2, "method"), (16, 4, "crc"), (20, 4, "csize"), (24, 4, "usize"),
           (28, 2, "name length"), (42, 4, "offset")]
FIELDS = ["LH signature", "LH version", "LH flags", "LH flags bit0", "LH method", "LH crc", "LH csize", "LH usize",
          "LH name length", "LH extra length", "LH name", "LH extra", "descriptor", "CD flags", "CD method", "CD crc",
          "CD csize", "CD usize", "CD name", "CD name length", "CD offset"]


def regions(data):
    """(start, end, entry name, field) for each header field of an intact archive."""
    out = []
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        infos = z.infolist()
    eocd = data.rfind(b"PK\x05\x06")
    cd = struct.unpack_from("<I", data, eocd + 16)[0]
    if cd == 0xFFFFFFFF:
        record = struct.unpack_from("<Q", data, data.rfind(b"PK\x06\x07") + 8)[0]
        cd = struct.unpack_from("<Q", data, record + 48)[0]
    starts = sorted(i.header_offset for i in infos) + [cd]
    for i in infos:
        o = i.header_offset
        nl, el = struct.unpack_from("<HH", data, o + 26)
        out += [(o + off, o + off + n, i.filename, "LH " + label) for off, n, label in LOCAL]
        out += [(o + 30, o + 30 + nl, i.filename, "LH name"), (o + 30 + nl, o + 30 + nl + el, i.filename, "LH extra")]
        end = o + 30 + nl + el + i.compress_size
        out.append((end, starts[starts.index(o) + 1], i.filename, "descriptor"))
    p = cd
    while data[p:p + 4] == b"PK\x01\x02":
        flags, = struct.unpack_from("<H", data, p + 8)
        nl, el, cl = struct.unpack_from("<HHH", data, p + 28)
        name = data[p + 46:p + 46 + nl].decode("utf-8" if flags & 0x800 else "cp437")
        out += [(p + off, p + off + n, name, "CD " + label) for off, n, label in CENTRAL]
        out.append((p + 46, p + 46 + nl, name, "CD name"))
        p += 46 + nl + el + cl
    return out


def main():
    cli, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    corpus = os.path.join(work, "corpus")
    if not os.path.exists(os.path.join(corpus, "manifest.tsv")):
        subprocess.run([sys.executable, bench.MAKE_CORPUS, corpus], check=True)
    rng = random.Random(12)
    table = collections.defaultdict(lambda: [0, 0, 0, 0])  # flips, hit entry intact, wrong content, others lost
    for f in sorted(os.listdir(corpus)):
        if not f.endswith(".orig") or f == "other.orig":
            continue
        path = os.path.join(corpus, f)
        data = open(path, "rb").read()
        originals = bench.originals_of(path)
        fields = regions(data)
        for field in FIELDS:
            label = "LH flags" if field == "LH flags bit0" else field
            spots = [r for r in fields if r[3] == label and r[2] in originals and r[1] > r[0]]
            for _ in range(2 if spots else 0):
                start, end, name, _ = rng.choice(spots)
                at, bit = rng.randrange(start, end), rng.randrange(8)
                if field == "LH flags bit0":
                    at, bit = start, 0
                damaged = bytearray(data)
                damaged[at] ^= 1 << bit
                archive = os.path.join(work, "flip.zip")
                with open(archive, "wb") as out:
                    out.write(damaged)
                folder = os.path.join(work, "flip-out")
                shutil.rmtree(folder, ignore_errors=True)
                saved = bench.extract_with("ours", archive, folder, cli)
                files, _, wrong = bench.score(saved, {name: originals[name]}, "ours")
                others = {k: v for k, v in originals.items() if k != name}
                other_files, _, other_wrong = bench.score(saved, others, "ours")
                row = table[field]
                row[0] += 1
                row[1] += files
                row[2] += wrong + other_wrong
                row[3] += len(others) - other_files
                if not files or wrong or other_wrong or other_files != len(others):
                    print("%-20s %-16s %-20s byte %d bit %d" % (f, field, name, at, bit))
                shutil.rmtree(folder, ignore_errors=True)
    print("%-18s %6s %7s %6s %12s" % ("field", "flips", "intact", "wrong", "others lost"))
    total = [0, 0, 0, 0]
    for field in FIELDS:
        total = [a + b for a, b in zip(total, table[field])]
        print("%-18s %6d %7d %6d %12d" % (field, *table[field]))
    print("%-18s %6d %7d %6d %12d" % ("total", *total))


main()
