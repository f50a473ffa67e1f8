#!/usr/bin/env python3
"""Split and spanned archives: files recovered from sets with parts lost or damaged, against zip -FF and 7-Zip.

  split_bench.py CLI WORKDIR [SIZE_MIB]

Sets made by zip -s (64k to 10m parts, deflated and stored, ZIP64 with more than 65,535 entries) and by 7-Zip's
volumes (7zz a -v). Per set: all parts present, a middle part missing, the first missing, the last (with the
central directory) missing, a middle part cut to half, a 4 KiB block of a middle part zeroed. Per tool: files
intact (the original bytes under the original name), files wrong (other bytes under an original name: must stay 0
for ours), and whether the repaired archive passes unzip -t. Then the time of ours repairing a set of SIZE_MIB
(default 1024) of files, half text and half random, in 100 MiB parts against the same files in one unsplit archive:
the median of 3 of each, as a ratio. SPLIT_TIMING_ONLY=1 runs the timing alone.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

TIMEOUT = 300


def quiet(cmd, **kw):
    try:
        return subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT, **kw)
    except subprocess.TimeoutExpired:
        return None


def make_files(folder, kind, rng, write=True):
    """The originals, by name; written below folder unless write is false."""
    files = {}
    if kind == "many":
        for i in range(70000):
            files["d%02d/f%05d.txt" % (i % 50, i)] = ("entry %d\n" % i).encode()
    else:
        count, size = (40, 60000) if kind == "small" else (30, 1500000)
        for i in range(count):
            if i % 3 == 0:
                data = bytes(rng.getrandbits(8) for _ in range(size // 20)) * 20
            elif i % 3 == 1:
                data = "".join("line %d of file %d: %s\n" % (j, i, "x" * (j % 40)) for j in range(size // 40)).encode()
            else:
                data = rng.randbytes(size)
            files["dir%d/file%02d.bin" % (i % 4, i)] = data[:size]
    for name, data in files.items() if write else ():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    return files


def parts_of(folder, given):
    names = sorted(n for n in os.listdir(folder) if n.startswith(given.split(".")[0] + ".") and n != "src")
    if given.endswith(".zip"):
        names = sorted(n for n in names if n[-4] == "." and n[-3] in "zZ" and n[-2:].isdigit()) + [given]
    return [os.path.join(folder, n) for n in names]


def make_sets(work):
    rng = random.Random(24)
    sets = []
    for label, kind, tool, args in (("zip -s 64k deflate", "small", "zip", ["-s", "64k"]),
                                    ("zip -s 200k stored", "small", "zip", ["-0", "-s", "200k"]),
                                    ("zip -s 10m deflate", "large", "zip", ["-s", "10m"]),
                                    ("zip -s 1m ZIP64 70,000 entries", "many", "zip", ["-s", "1m"]),
                                    ("7zz -v1m deflate", "large", "7z", ["-v1m"]),
                                    ("7zz -v64k stored", "small", "7z", ["-mx=0", "-v64k"])):
        folder = os.path.join(work, label.replace(" ", "_").replace(",", ""))
        src = os.path.join(folder, "src")
        given = "set.zip" if tool == "zip" else "vol.zip.001"
        # A set made by an earlier run is taken again: the originals come from the same seed.
        if os.path.exists(os.path.join(folder, given)) and not os.path.exists(src):
            sets.append((label, folder, given, make_files(src, kind, rng, write=False)))
            continue
        if os.path.isdir(folder):
            shutil.rmtree(folder)
        os.makedirs(src)
        files = make_files(src, kind, rng)
        if tool == "zip":
            subprocess.run(["zip", "-q", "-r"] + args + [os.path.join(folder, "set.zip"), "."], cwd=src, check=True)
        else:
            subprocess.run(["7zz", "a", "-tzip", "-bd"] + args + [os.path.join(folder, "vol.zip"), "."], cwd=src,
                           check=True, stdout=subprocess.DEVNULL)
        shutil.rmtree(src)
        sets.append((label, folder, given, files))
    return sets


def damaged_copy(folder, given, damage, out):
    """A copy of the set in out with one damage; returns the part to give the tools."""
    os.makedirs(out)
    parts = parts_of(folder, given)
    for p in parts:
        shutil.copy(p, out)
    copies = [os.path.join(out, os.path.basename(p)) for p in parts]
    middle = copies[len(copies) // 2]
    target = os.path.join(out, given)
    if damage == "middle part missing":
        os.remove(middle)
    elif damage == "first part missing":
        os.remove(copies[0])
        target = copies[-1] if given.endswith(".zip") else copies[1]
    elif damage == "last part missing":
        os.remove(copies[-1])
        target = copies[0]
    elif damage == "middle part cut to half":
        os.truncate(middle, os.path.getsize(middle) // 2)
    elif damage == "4 KiB zeroed in a middle part":
        with open(middle, "r+b") as f:
            f.seek(os.path.getsize(middle) // 3)
            f.write(bytes(4096))
    return target


def run_tool(tool, cli, target, out):
    os.makedirs(out)
    if tool == "ours":
        quiet([cli, "extract", target, "--output", out])
        folders = [os.path.join(out, d) for d in os.listdir(out) if d.endswith("_recovered")]
        return folders[0] if folders else out
    if tool == "zip -FF":
        if not target.endswith(".zip"):
            return None
        fixed = os.path.join(out, "fixed.zip")
        # zip -FF asks whether the archive is single-disk when its end record is gone, and what to do about each
        # missing part: skip it. Given more answers than parts it goes on asking for parts up to .z9999 and then
        # fails, so it gets a few.
        quiet(["sh", "-c", "(printf 'y\\n'; yes s | head -n 10) | zip -FF \"$0\" --out \"$1\"", target, fixed])
        files = os.path.join(out, "files")
        os.makedirs(files)
        if os.path.exists(fixed):
            quiet(["7zz", "x", "-y", "-bd", "-o" + files, fixed])
        return files
    quiet(["7zz", "x", "-y", "-bd", "-o" + out, target])
    return out


def score(folder, files):
    intact = wrong = 0
    if folder is None:
        return None
    for name, data in files.items():
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                if f.read() == data:
                    intact += 1
                else:
                    wrong += 1
    return intact, wrong


DAMAGES = ["all parts present", "middle part missing", "first part missing", "last part missing",
           "middle part cut to half", "4 KiB zeroed in a middle part"]
TOOLS = ["ours", "zip -FF", "7zz x"]


def recovery(cli, work):
    sets = make_sets(os.path.join(work, "sets"))
    print("Split archives: files intact / files wrong under an original name, per tool")
    print("%-34s %-30s %7s " % ("set", "damage", "files") + " ".join("%-16s" % t for t in TOOLS) + " unzip -t")
    for label, folder, given, files in sets:
        for damage in DAMAGES:
            case = os.path.join(work, "cases", label.replace(" ", "_").replace(",", ""), damage.replace(" ", "_"))
            if os.path.isdir(case):
                shutil.rmtree(case)
            target = damaged_copy(folder, given, damage, os.path.join(case, "set"))
            cells = []
            for tool in TOOLS:
                result = score(run_tool(tool, cli, target, os.path.join(case, tool.replace(" ", "_"))), files)
                cells.append("%-16s" % ("n/a" if result is None else "%d / %d" % result))
            repaired = os.path.join(case, "repair")
            os.makedirs(repaired)
            quiet([cli, "repair", target, "--output", repaired])
            outputs = [os.path.join(repaired, n) for n in os.listdir(repaired) if n.endswith("_repaired.zip")]
            tested = "none" if not outputs else ("ok" if quiet(["unzip", "-tq", outputs[0]]).returncode == 0
                                                 else "FAIL")
            print("%-34s %-30s %7d " % (label, damage, len(files)) + " ".join(cells) + " " + tested, flush=True)
            shutil.rmtree(case)


def timing(cli, work, size_mib):
    folder = os.path.join(work, "timing")
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    src = os.path.join(folder, "src")
    os.makedirs(src)
    rng = random.Random(7)
    # Half text, half random bytes: the set is about two thirds of the files' size.
    text = "".join("row %d value %d\n" % (i, rng.randrange(10 ** 6)) for i in range(50000)).encode()
    chunk = text[: 1 << 20] + rng.randbytes(1 << 20)
    per_file = 16 << 20
    for i in range(max(1, (size_mib << 20) // per_file)):
        with open(os.path.join(src, "part%03d.dat" % i), "wb") as f:
            written = 0
            while written < per_file:
                f.write(chunk[: per_file - written])
                written += min(len(chunk), per_file - written)
    os.makedirs(os.path.join(folder, "split"))
    os.makedirs(os.path.join(folder, "whole"))
    subprocess.run(["zip", "-q", "-r", "-s", "100m", os.path.join(folder, "split", "set.zip"), "."], cwd=src, check=True)
    subprocess.run(["zip", "-q", "-r", os.path.join(folder, "whole", "set.zip"), "."], cwd=src, check=True)
    shutil.rmtree(src)
    times = {"split": [], "whole": []}
    for _ in range(3):
        for kind in ("whole", "split"):
            out = os.path.join(folder, "out-" + kind)
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            start = time.monotonic()
            quiet([cli, "repair", os.path.join(folder, kind, "set.zip"), "--output", out])
            times[kind].append(time.monotonic() - start)
    split, whole = statistics.median(times["split"]), statistics.median(times["whole"])
    size = sum(os.path.getsize(os.path.join(folder, "split", n)) for n in os.listdir(os.path.join(folder, "split")))
    print("Repair of %d MiB of files as a %d MiB set in 100 MiB parts: %.2f s; the same files unsplit: %.2f s; "
          "ratio %.3f (goal <= 1.10)" % (size_mib, size >> 20, split, whole, split / whole))
    shutil.rmtree(folder)


def main():
    cli, work = sys.argv[1], sys.argv[2]
    size = int(sys.argv[3]) if len(sys.argv) > 3 else 1024
    os.makedirs(work, exist_ok=True)
    if os.environ.get("SPLIT_TIMING_ONLY") != "1":
        recovery(cli, work)
    timing(cli, work, size)


if __name__ == "__main__":
    main()
