#!/usr/bin/env python3
"""Makes intact archives with Info-ZIP zip, Python's zipfile and jar, and lists each archive's own entries.

Usage: make_real_archives.py OUTDIR
Writes OUTDIR/*.zip and OUTDIR/listing.tsv with one line per entry:
archive, name as hex, compressed size, uncompressed size, header offset, flag bits, last-in-archive (0/1),
and the compressed and uncompressed sizes written in the local header.
"""
import io
import os
import random
import struct
import shutil
import subprocess
import sys
import zipfile


def tree(root):
    rnd = random.Random(7)
    files = {
        "readme.txt": b"hello archive\n" * 40,
        "empty.txt": b"",
        "dir/sub/deep.bin": bytes(rnd.getrandbits(8) for _ in range(70000)),
        "dir/notes.md": b"# notes\n" + b"line\n" * 500,
        "caf\u00e9/na\u00efve.txt": "unicode name\n".encode(),
        # Entries longer than the 1 MiB search chunks, so that the search jumps over their data.
        "big/one.bin": rnd.randbytes(1100000),
        "big/two.bin": rnd.randbytes(1300000),
        "big/after.txt": b"after the big entries\n" * 100,
    }
    for name, data in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    os.makedirs(os.path.join(root, "emptydir"), exist_ok=True)
    return files


class Unseekable(io.RawIOBase):
    """A write-only stream without seek, so zipfile writes data descriptors."""

    def __init__(self, f):
        self.f = f

    def writable(self):
        return True

    def write(self, b):
        return self.f.write(b)


def python_archives(out, files):
    made = []
    for label, method in (("stored", zipfile.ZIP_STORED), ("deflated", zipfile.ZIP_DEFLATED),
                          ("bzip2", zipfile.ZIP_BZIP2), ("lzma", zipfile.ZIP_LZMA)):
        path = os.path.join(out, "py-%s.zip" % label)
        with zipfile.ZipFile(path, "w", method) as z:
            for name, data in files.items():
                z.writestr(name, data)
            z.writestr("folder/", b"")
        made.append(path)
    path = os.path.join(out, "py-zip64.zip")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in files.items():
            with z.open(name, "w", force_zip64=True) as w:
                w.write(data)
    made.append(path)
    path = os.path.join(out, "py-streamed.zip")
    with open(path, "wb") as raw:
        with zipfile.ZipFile(Unseekable(raw), "w", zipfile.ZIP_DEFLATED) as z:
            for name, data in files.items():
                z.writestr(name, data)
    made.append(path)
    return made


def infozip_archives(out, src):
    made = []
    for label, args in (("plain", ["-r"]), ("stored", ["-r", "-0"]), ("zip64", ["-r", "-fz"])):
        path = os.path.join(out, "infozip-%s.zip" % label)
        subprocess.run(["zip", "-q", "-X"] + args + [path, "."], cwd=src, check=True)
        made.append(path)
    path = os.path.join(out, "infozip-streamed.zip")
    with open(path, "wb") as f:
        names = sorted(os.path.relpath(os.path.join(d, n), src) for d, _, ns in os.walk(src) for n in ns)
        proc = subprocess.run(["zip", "-q", "-X", "-", "-@"], cwd=src, input="\n".join(names).encode(),
                              stdout=subprocess.PIPE, check=True)
        f.write(proc.stdout)
    made.append(path)
    if shutil.which("jar"):
        path = os.path.join(out, "jar.zip")
        subprocess.run(["jar", "cf", path, "-C", src, "."], check=True)
        made.append(path)
    return made


def main():
    out = sys.argv[1]
    src = os.path.join(out, "tree")
    os.makedirs(src, exist_ok=True)
    files = tree(src)
    archives = python_archives(out, files) + infozip_archives(out, src)
    with open(os.path.join(out, "listing.tsv"), "w") as listing:
        for path in archives:
            with open(path, "rb") as f:
                data = f.read()
            with zipfile.ZipFile(path) as z:
                infos = sorted(z.infolist(), key=lambda i: i.header_offset)
                for n, i in enumerate(infos):
                    raw = i.orig_filename.encode("utf-8" if i.flag_bits & 0x800 else "cp437")
                    local_cs, local_us = struct.unpack_from("<II", data, i.header_offset + 18)
                    listing.write("%s\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n" % (
                        os.path.basename(path), raw.hex(), i.compress_size, i.file_size, i.header_offset,
                        i.flag_bits, 1 if n == len(infos) - 1 else 0, local_cs, local_us))


if __name__ == "__main__":
    main()
