#!/usr/bin/env python3
"""The data of the multiple-files benchmark: tree/ with 1,000 folders of 100 empty files each, 10 of them ".zip"
(some in capitals), and archives/ with 50 small zip files whose central directory is cut off."""
import io
import os
import random
import sys
import zipfile


def make_tree(root):
    for folder in range(1000):
        path = os.path.join(root, "tree", "d%02d" % (folder % 40), "f%04d" % folder)
        os.makedirs(path, exist_ok=True)
        for i in range(100):
            name = "a%03d.%s" % (i, "ZIP" if i == 0 else "zip") if i < 10 else "b%03d.txt" % i
            open(os.path.join(path, name), "wb").close()


def make_archives(root):
    folder = os.path.join(root, "archives")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(50)
    for n in range(50):
        data = io.BytesIO()
        with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED) as archive:
            for i in range(20):
                text = ("line %d of file %d in archive %d\n" % (rng.randrange(1000), i, n)).encode() * 200
                archive.writestr("dir%d/file%02d.txt" % (i % 3, i), text)
        raw = bytearray(data.getvalue())
        end = raw.rfind(b"PK\x01\x02")
        raw = raw[: raw.find(b"PK\x01\x02")] if end >= 0 else raw  # no central directory
        raw[len(raw) // 2] ^= 0xFF  # one damaged entry
        with open(os.path.join(folder, "archive%02d.zip" % n), "wb") as out:
            out.write(raw)


def main():
    root = sys.argv[1]
    make_tree(root)
    make_archives(root)
    open(os.path.join(root, ".made"), "w").close()


if __name__ == "__main__":
    main()
