#!/usr/bin/env python3
"""Writes small seed archives for the recovery fuzzer into the folder given: every method, descriptors, ZIP64,
an archive inside an archive, cut and damaged copies (a CRLF transfer, a zeroed descriptor, a lost first part
of a split archive, a false header), and names deeper than a file system takes. With a second folder, also
writes Deflate64 streams by 7-Zip for the Deflate64 fuzzer there (two bytes of piece sizes, then the stream).
Archives encrypted with the password "fuzz pass" (zip -e, 7-Zip's AES), whole and damaged, serve the fuzzer that
runs with that password."""
import io
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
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


def deflate64_archive():
    """7-Zip's Deflate64 archive of text, repeats 40 KB apart and bytes it stores, or None without 7-Zip."""
    if shutil.which("7zz") is None:
        return None
    rng = random.Random(64)
    block = rng.randbytes(2000)
    files = {"a.txt": TEXT * 4, "far.bin": block + rng.randbytes(40000) + block, "rand.bin": rng.randbytes(3000)}
    with tempfile.TemporaryDirectory() as folder:
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        subprocess.run(["7zz", "a", "-tzip", "-mm=Deflate64", "-bd", "d.zip"] + sorted(files), cwd=folder,
                       check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(folder, "d.zip"), "rb") as f:
            return f.read()


def encrypted_archives():
    """Archives of the same files by zip -e (traditional encryption) and 7-Zip (AES-128 deflated, AES-256
    stored), each tool where it is installed."""
    commands = {
        "encrypted-traditional.zip": ["zip", "-q", "-e", "-P", "fuzz pass"],
        "encrypted-aes128.zip": ["7zz", "a", "-tzip", "-pfuzz pass", "-mem=AES128", "-bd", "-bso0"],
        "encrypted-aes256-stored.zip": ["7zz", "a", "-tzip", "-pfuzz pass", "-mem=AES256", "-mm=Copy", "-bd",
                                        "-bso0"],
    }
    made = {}
    with tempfile.TemporaryDirectory() as folder:
        for name, data in (("a.txt", TEXT * 3), ("b.bin", bytes(range(256)) * 2)):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        for name, command in commands.items():
            if shutil.which(command[0]) is None:
                continue
            subprocess.run(command + [name, "a.txt", "b.bin"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
            with open(os.path.join(folder, name), "rb") as f:
                made[name] = f.read()
    return made


for name, data in encrypted_archives().items():
    seeds[name] = data
    damaged = bytearray(data)
    damaged[len(damaged) // 4] ^= 0x01
    seeds[name.replace(".zip", "-flipped.zip")] = bytes(damaged)
d64 = deflate64_archive()
if d64 is not None:
    seeds["deflate64.zip"] = d64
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
if len(sys.argv) > 2 and d64 is not None:
    streams = sys.argv[2]
    os.makedirs(streams, exist_ok=True)
    for i in zipfile.ZipFile(io.BytesIO(d64)).infolist():
        if i.compress_type != 9:
            continue
        name_length, extra_length = struct.unpack_from("<HH", d64, i.header_offset + 26)
        start = i.header_offset + 30 + name_length + extra_length
        with open(os.path.join(streams, i.filename + ".d64"), "wb") as f:
            f.write(bytes([7, 3]) + d64[start:start + i.compress_size])
