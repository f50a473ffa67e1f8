#!/usr/bin/env python3
"""Checks a JSON recovery report against the archive it was made from.

Usage: check_json_report.py REPORT EXPECTED
EXPECTED is a JSON object: {"mode": ..., "entries": [{"stored_hex": ..., "status": ..., "content_hex": ...}]}.
The report must be strict UTF-8 JSON; each entry's stored_name must give its stored bytes back through Latin-1;
with extract, the file an entry's output names must hold the content (a damaged one a prefix of it).
Prints the problems found, one a line; prints nothing when the report is right.
"""
import json
import sys


def main():
    with open(sys.argv[1], encoding="utf-8", errors="strict") as f:
        report = json.load(f)
    with open(sys.argv[2]) as f:
        expected = json.load(f)
    if report["mode"] != expected["mode"]:
        print("mode", report["mode"])
    entries = report["entries"]
    if len(entries) != len(expected["entries"]):
        print("entries", len(entries))
        return
    for got, want in zip(entries, expected["entries"]):
        stored = got["stored_name"].encode("latin-1")
        if stored.hex() != want["stored_hex"]:
            print("stored_name", stored, "want", bytes.fromhex(want["stored_hex"]))
        if got["status"] != want["status"]:
            print("status", stored, got["status"])
        if report["mode"] == "extract" and got["output"] is not None:
            with open(got["output"], "rb") as data:
                content = data.read()
            whole = bytes.fromhex(want["content_hex"])
            if content != whole and not (got["status"] == "damaged" and whole.startswith(content)):
                print("content", got["output"])
            if not got["output"].endswith("/" + got["written_name"]):
                print("output", got["output"], "written_name", got["written_name"])
        if report["mode"] == "repair" and got["status"] == "verified" and got["written_name"] != got["name"]:
            print("written_name", got["written_name"])
    summary = report["summary"]
    counted = sum(summary[k] for k in ("verified", "not_verified", "damaged", "left_out", "inside_other_entries"))
    if summary["entries"] != len(entries) or counted != len(entries):
        print("summary", summary)


if __name__ == "__main__":
    main()
