#!/usr/bin/env python3
"""Writes the benchmark archive: about 200,000 small deflated entries whose central directory is destroyed.

Usage: make_bench_archive.py OUTPUT [ENTRIES]
The same arguments give the same bytes. Names mix folders and extensions, so file-type icons vary.
"""
import random
import sys
import zipfile

EXTENSIONS = ["txt", "jpg", "png", "c", "h", "xml", "json", "pdf", "bin", "html", "md", "tar.gz", ""]


def main():
    output = sys.argv[1]
    entries = int(sys.argv[2]) if len(sys.argv) > 2 else 200_000
    rng = random.Random(20240)
    with zipfile.ZipFile(output, "w", zipfile.ZIP_DEFLATED) as archive:
        for i in range(entries):
            ext = EXTENSIONS[i % len(EXTENSIONS)]
            name = f"folder{i % 97}/sub{i % 13}/file{i}" + (f".{ext}" if ext else "")
            info = zipfile.ZipInfo(name, date_time=(2022, 10, 12, 14, 30, 8))
            info.compress_type = zipfile.ZIP_DEFLATED
            body = (f"entry {i} " * (1 + rng.randrange(8))).encode()
            archive.writestr(info, body)
    # Destroy the central directory and the end record: overwrite them with random bytes that hold no
    # signature, so that only the local headers remain to be found.
    with open(output, "r+b") as f:
        data = f.read()
        end = data.rfind(b"PK\x05\x06")
        start = int.from_bytes(data[end + 16:end + 20], "little")
        f.seek(start)
        f.write(bytes(rng.randrange(0x51, 0x100) for _ in range(len(data) - start)))


if __name__ == "__main__":
    main()
