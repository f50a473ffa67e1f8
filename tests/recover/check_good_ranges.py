#!/usr/bin/env python3
"""Checks every byte range a JSON report claims good against the original files.

Usage: check_good_ranges.py REPORT.json ORIGINALS_DIR
A range from the start of a saved file must match the original at the same place; one after a lost stretch must be
found somewhere in it. Prints one line per damaged entry: its name and the good bytes claimed; exits 1 on a wrong
claim.
"""
import json
import os
import sys


def main():
    report = json.load(open(sys.argv[1], encoding="utf-8"))
    wrong = 0
    for entry in report["entries"]:
        if entry["status"] != "damaged":
            continue
        good = entry["good"]
        claimed = sum(last - first + 1 for first, last in good)
        print(entry["name"], claimed)
        if not good:
            continue
        original = open(os.path.join(sys.argv[2], entry["name"]), "rb").read()
        saved = open(entry["output"], "rb").read()
        for first, last in good:
            piece = saved[first:last + 1]
            right = original[first:last + 1] == piece if first == 0 else piece in original
            if len(piece) != last - first + 1 or not right:
                print("wrong claim:", entry["name"], first, last)
                wrong += 1
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
