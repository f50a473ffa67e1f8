#!/usr/bin/env python3
"""Writes small seed archives for the recovery fuzzer into the folder given: every method, descriptors, ZIP64,
an archive inside an archive, cut and damaged copies (a CRLF transfer, a zeroed descriptor, a lost first part
of a split archive, a false header), and names deeper than a file system takes."""
import io
import os
import sys
import zipfile

OUT = sys.argv[1]
os.makedirs(OUT, exist_ok=True)
TEXT = b"the quick brown fox jumps over the lazy dog\n" * 40


class Unseekable(io.RawIOBase):
    def __init__(self, f):
        self.f = f

    def writable(self):
        return True

    def write(self, b):
        return self.f.write(b)


def archive(method, stream=False, zip64=False):
    raw = io.BytesIO()
    target = Unseekable(raw) if stream else raw
    with zipfile.ZipFile(target, "w", method) as z:
        z.writestr("dir/", b"")
        for name, data in (("a.txt", TEXT), ("b.bin", bytes(range(256)) * 3), ("empty", b"")):
            with z.open(name, "w", force_zip64=zip64) as w:
                w.write(data)
    return raw.getvalue()


seeds = {
    "stored.zip": archive(zipfile.ZIP_STORED),
    "deflated.zip": archive(zipfile.ZIP_DEFLATED),
    "bzip2.zip": archive(zipfile.ZIP_BZIP2),
    "lzma.zip": archive(zipfile.ZIP_LZMA),
    "streamed-deflated.zip": archive(zipfile.ZIP_DEFLATED, stream=True),
    "streamed-stored-zip64.zip": archive(zipfile.ZIP_STORED, stream=True, zip64=True),
}
inner = seeds["deflated.zip"]
raw = io.BytesIO()
with zipfile.ZipFile(raw, "w", zipfile.ZIP_STORED) as z:
    z.writestr("inner.zip", inner)
seeds["nested.zip"] = raw.getvalue()
seeds["cut.zip"] = seeds["streamed-deflated.zip"][: len(seeds["streamed-deflated.zip"]) // 2]
flipped = bytearray(seeds["deflated.zip"])
flipped[len(flipped) // 3] ^= 0x10
seeds["flipped.zip"] = bytes(flipped)
streamed = seeds["streamed-deflated.zip"]
seeds["crlf.zip"] = streamed.replace(b"\n", b"\r\n")
descriptor = streamed.find(b"PK\x07\x08")
seeds["descriptor-zeroed.zip"] = streamed[:descriptor] + bytes(16) + streamed[descriptor + 16:]
# The last part of a split archive alone: its end record says it is the second part.
whole = seeds["deflated.zip"]
end = whole.rfind(b"PK\x05\x06")
seeds["split-last-part.zip"] = whole[:end + 4] + b"\x01\x00\x01\x00" + whole[end + 8:]
raw = io.BytesIO()
with zipfile.ZipFile(raw, "w", zipfile.ZIP_STORED) as z:
    # Longer than a path may be, in few folders: each run's output stays quick to make and remove.
    z.writestr(("d" * 200 + "/") * 25 + "deep.txt", b"deep")
    z.writestr(("d" * 200 + "/") * 25 + "deeper/x.txt", b"x")
seeds["deep-names.zip"] = raw.getvalue()
false_header = b"PK\x03\x04\x14\x00\x00\x00\x08\x00" + bytes(16) + b"\x04\x00\x00\x00\x00\x01PK" + b"\x7a" * 32
seeds["false-header.zip"] = false_header + whole
for name, data in seeds.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
