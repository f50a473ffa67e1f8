#!/usr/bin/env python3
"""Zips the files of a folder and damages the archive the way the save tests need.

usage: make_test_zip.py OUT FOLDER [--store] [--many N] [--cut-central] [--corrupt NAME]...

--store        store the entries instead of deflating them
--many N       add N small entries "f<i>.txt" after the folder's files
--cut-central  end the archive where its central directory began, as a broken download does
--corrupt NAME flip bytes in the middle of NAME's data, so that its check fails
"""
import argparse
import os
import zipfile


def data_start(data, header_offset):
    """Where an entry's data begins: after its local header, name and extra field."""
    name_length = int.from_bytes(data[header_offset + 26 : header_offset + 28], "little")
    extra_length = int.from_bytes(data[header_offset + 28 : header_offset + 30], "little")
    return header_offset + 30 + name_length + extra_length


def central_start(data):
    """The offset of the first central directory record, read from the end record."""
    end = data.rfind(b"PK\x05\x06")
    return int.from_bytes(data[end + 16 : end + 20], "little")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("folder")
    parser.add_argument("--store", action="store_true")
    parser.add_argument("--many", type=int, default=0)
    parser.add_argument("--cut-central", action="store_true")
    parser.add_argument("--corrupt", action="append", default=[])
    args = parser.parse_args()

    names = []
    for root, _, files in os.walk(args.folder):
        for file in files:
            names.append(os.path.relpath(os.path.join(root, file), args.folder).replace(os.sep, "/"))
    method = zipfile.ZIP_STORED if args.store else zipfile.ZIP_DEFLATED
    with zipfile.ZipFile(args.out, "w", method) as archive:
        for name in sorted(names):
            archive.write(os.path.join(args.folder, name), name)
        for i in range(args.many):
            archive.writestr(zipfile.ZipInfo(f"f{i}.txt", (2022, 10, 12, 14, 30, 8)), f"data {i}\n")
        infos = {info.filename: info for info in archive.infolist()}

    with open(args.out, "r+b") as out:
        data = bytearray(out.read())
        for name in args.corrupt:
            info = infos[name]
            middle = data_start(data, info.header_offset) + info.compress_size // 2
            for i in range(middle, middle + min(16, info.compress_size // 4)):
                data[i] ^= 0xFF
        if args.cut_central:
            data = data[: central_start(data)]
        out.seek(0)
        out.write(data)
        out.truncate()


if __name__ == "__main__":
    main()
