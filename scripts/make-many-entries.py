#!/usr/bin/env python3
"""Makes a benchmark archive: many small deflated entries, with the central directory and end record zeroed.

The same arguments always give the same bytes.
Usage: scripts/make-many-entries.py OUTPUT [ENTRIES]   (ENTRIES defaults to 200000)
"""
import random
import sys
import zipfile

WORDS = b"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma".split()


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 200000
    rnd = random.Random(2022)
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        for i in range(count):
            info = zipfile.ZipInfo("dir%03d/file%06d.txt" % (i // 1000, i), (2022, 10, 12, 14, 30, 8))
            info.compress_type = zipfile.ZIP_DEFLATED
            body = b" ".join(rnd.choice(WORDS) for _ in range(rnd.randint(5, 40)))
            z.writestr(info, b"%d: %s\n" % (i, body))
    with open(out, "r+b") as f:
        data = f.read()
        directory = data.rfind(b"PK\x05\x06")
        first = int.from_bytes(data[directory + 16:directory + 20], "little")
        f.seek(first)
        f.write(bytes(len(data) - first))


if __name__ == "__main__":
    main()
