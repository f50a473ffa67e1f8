#!/usr/bin/env python3
"""Makes res/examples/damaged.zip: a small archive with its central directory wiped and its end cut off.

The entries are written with fixed dates and contents, so the file is the same on every run.
Usage: scripts/make-example.py [OUTPUT]
"""
import io
import os
import sys
import zipfile

DATE = (2022, 10, 12, 14, 30, 8)


class Unseekable(io.RawIOBase):
    """A stream without seek, so that zipfile writes data descriptors."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def entry(z, name, data, method):
    info = zipfile.ZipInfo(name, DATE)
    info.compress_type = method
    z.writestr(info, data)


def build():
    plain = io.BytesIO()
    with zipfile.ZipFile(plain, "w") as z:
        entry(z, "docs/", b"", zipfile.ZIP_STORED)
        entry(z, "docs/readme.txt", b"This archive lost its central directory.\n" * 20, zipfile.ZIP_DEFLATED)
        entry(z, "docs/caf\u00e9.txt", "Non-ASCII names keep their bytes.\n".encode() * 5, zipfile.ZIP_DEFLATED)
        entry(z, "data/table.csv", b"".join(b"%d,%d\n" % (i, i * i) for i in range(300)), zipfile.ZIP_DEFLATED)
        entry(z, "data/raw.bin", bytes(range(256)) * 4, zipfile.ZIP_STORED)
    streamed = Unseekable()
    with zipfile.ZipFile(streamed, "w") as z:
        entry(z, "logs/streamed.log", b"written with a data descriptor\n" * 30, zipfile.ZIP_DEFLATED)
        entry(z, "logs/last.log", b"the end of the file is cut inside this entry\n" * 30, zipfile.ZIP_DEFLATED)
    local = plain.getvalue()
    local = local[:local.rfind(b"PK\x01\x02", 0, local.find(b"PK\x05\x06"))]
    local = local[:local.find(b"PK\x01\x02")]  # the local part of the first archive
    tail = bytes(streamed.data)
    tail = tail[:tail.find(b"PK\x01\x02")]
    damaged = bytearray(b"junk" + local + tail)
    # A torn copy: a few bytes of a header hit by a bad sector, and the file cut short.
    hit = damaged.find(b"PK\x03\x04", damaged.find(b"data/table.csv"))
    damaged[hit + 1] = 0
    return bytes(damaged[:-40])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "res", "examples",
                                                              "damaged.zip")
    with open(out, "wb") as f:
        f.write(build())


if __name__ == "__main__":
    main()
