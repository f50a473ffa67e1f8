#!/usr/bin/env python3
"""Writes the fuzz seeds into fuzz/scan/seeds: small intact and damaged archives behind a mode byte.

The first byte of a seed chooses how a target uses it (the Standard target: plain or placed near a chunk turn;
the Advanced target: the read block size). Usage: fuzz/scan/make-seeds.py
"""
import io
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATE = (2022, 10, 12, 14, 30, 8)


class Unseekable(io.RawIOBase):
    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def archive(method, streamed=False, zip64=False):
    out = Unseekable() if streamed else io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as z:
        z.writestr(zipfile.ZipInfo("dir/", DATE), b"")
        for i, name in enumerate(("dir/a.txt", "b\u00e9.bin", "c/d/e.txt")):
            info = zipfile.ZipInfo(name, DATE)
            info.compress_type = method
            if zip64:
                with z.open(info, "w", force_zip64=True) as w:
                    w.write(b"payload %d " % i * (i + 3))
            else:
                z.writestr(info, b"payload %d " % i * (i + 3))
    return bytes(out.data if streamed else out.getvalue())


def header(name, cs, us, version=20, flags=0, method=0, extra=b""):
    return (b"PK\x03\x04" + struct.pack("<HHHHHIIIHH", version, flags, method, 0x73C4, 0x554C, 0, cs, us,
                                        len(name), len(extra)) + name + extra)


def main():
    seeds = {
        "stored.zip": archive(zipfile.ZIP_STORED),
        "deflated.zip": archive(zipfile.ZIP_DEFLATED),
        "streamed.zip": archive(zipfile.ZIP_DEFLATED, streamed=True),
        "zip64.zip": archive(zipfile.ZIP_DEFLATED, zip64=True),
        "jump.bin": header(b"big", 3000000, 3000000) + b"PK\x03\x04" + bytes(40),
        "descriptor.bin": header(b"x", 0, 0, flags=8, method=8) + b"data" + b"PK\x07\x08" + struct.pack(
            "<III", 1, 4, 9) + header(b"y", 1, 1) + b"z",
        "zip64-marker.bin": header(b"m", 0xFFFFFFFF, 0xFFFFFFFF, version=45,
                                   extra=struct.pack("<HHQQ", 1, 16, 5, 3)) + b"abc" + header(b"n", 1, 1) + b"q",
    }
    os.makedirs(os.path.join(HERE, "seeds"), exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(HERE, "seeds", name), "wb") as f:
            f.write(b"\x00" + data)
    # The same archive placed at a chunk turn for the Standard target.
    with open(os.path.join(HERE, "seeds", "placed-deflated.zip"), "wb") as f:
        f.write(b"\x03\x00\x10\x02" + seeds["deflated.zip"])


if __name__ == "__main__":
    main()
