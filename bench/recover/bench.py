#!/usr/bin/env python3
"""Measures zip-repair-cli against the tools people use on damaged archives.

  bench.py recovery CLI WORKDIR        files and bytes recovered per kind of damage: zip -FF (its output extracted
                                       by 7-Zip), cat | bsdtar -x, 7zz x -tzip, and zip-repair-cli extract
  bench.py speed CLI BASELINE WORKDIR  repair and extract of a 1 GiB deflated archive with its central directory
                                       zeroed, against zip -FF, a bare inflate + CRC-32 pass and cat | bsdtar -x
  bench.py encrypted CLI WORKDIR       the same for encrypted archives (zip -e, 7-Zip's traditional encryption and
                                       AES), every tool given the password
  bench.py deflate64 SPEED WORKDIR     the Deflate64 decoder against zlib's inflate on the same 64 MiB, both
                                       compressed by 7-Zip (SPEED: the recover_deflate64_speed program)
  bench.py salvage CLI WORKDIR         text and log files damaged mid-stream (a run of overwritten bytes, a cut):
                                       how much of each file's later part comes back after the damage, every
                                       known byte checked against the original; 7zz x and unzip for comparison
  bench.py flips CLI WORKDIR           one flipped bit at 12 places from 5,000 to 120,000 bytes into the data of a
                                       1.45 MB log (deflated by zip, and Deflate64 by 7-Zip), one archive per flip:
                                       files corrected, wrong content under the plain name, processor time per run
                                       against the same run over the undamaged archive
  bench.py small CLI WORKDIR           extract of 200,000 tiny entries (scripts/make-many-entries.py) against
                                       unzip (on the same archive with its central directory) and cat | bsdtar -x;
                                       then four copies at once, --jobs 1 against the default

The corpus is the tests' one, built by real tools at run time (tests/recover/make_damaged_archives.py).
"""
import json
import os
import random
import shlex
import shutil
import statistics
import subprocess
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
MAKE_CORPUS = os.path.join(HERE, "..", "..", "tests", "recover", "make_damaged_archives.py")
TOOLS = ["zip -FF", "bsdtar pipe", "7zz -tzip", "ours"]
PEER_TIMEOUT = 120
# The encrypted corpus's password; a bench-only secret, handed to ours through a file like a user would.
BENCH_PASSWORD = "bench pass"


def quiet(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=PEER_TIMEOUT, **kw)


def extract_with(tool, archive, out, cli, password_file=None):
    """Runs one tool over the damaged archive into the folder out; returns the folder holding its files. With
    password_file, each tool is given the password on its first line."""
    os.makedirs(out)
    seven = []
    bsdtar = []
    ours = []
    if password_file:
        with open(password_file) as f:
            password = f.readline().rstrip("\n")
        seven = ["-p" + password]
        bsdtar = ["--passphrase", password]
        ours = ["--password-file", password_file]
    try:
        if tool == "zip -FF":
            fixed = os.path.join(out, "..", os.path.basename(out) + "-fixed.zip")
            # zip -FF asks whether the archive is single-disk when its end record is gone.
            subprocess.run(["zip", "-FF", archive, "--out", fixed], input=b"y\n", stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=PEER_TIMEOUT)
            if os.path.exists(fixed):
                quiet(["7zz", "x", "-y", "-bd"] + seven + ["-o" + out, fixed])
        elif tool == "bsdtar pipe":
            with open(archive, "rb") as f:
                quiet(["bsdtar", "-x", "-f", "-", "-C", out] + bsdtar, stdin=f)
        elif tool == "7zz -tzip":
            quiet(["7zz", "x", "-tzip", "-y", "-bd"] + seven + ["-o" + out, archive])
        else:
            quiet([cli, "extract", "-q"] + ours + ["-o", out, archive], stdin=subprocess.DEVNULL)
            name = os.path.basename(archive)[:-4] + "_recovered"
            return os.path.join(out, name)
    except subprocess.TimeoutExpired:
        pass
    return out


def candidates(name):
    """The paths a tool may give an entry: its name read as UTF-8, or as code page 437."""
    paths = [name]
    try:
        raw = name.encode("cp437")
        paths.append(raw.decode("utf-8"))
    except (UnicodeEncodeError, UnicodeDecodeError):
        pass
    return paths


def common_prefix(a, b):
    n = min(len(a), len(b))
    if a[:n] == b[:n]:
        return n
    lo, hi = 0, n
    while lo < hi:
        mid = (lo + hi + 1) // 2
        if a[:mid] == b[:mid]:
            lo = mid
        else:
            hi = mid - 1
    return lo


def score(folder, originals, tool):
    """Files recovered intact (CRC-checked against the originals), bytes recovered (for each original, the
    longest correct prefix of what the tool saved for it) and files saved under their plain name with wrong
    content. A file marked damaged or unverified never counts as intact."""
    files = 0
    good = 0
    wrong = 0
    for name, data in originals.items():
        best = 0
        intact = False
        for path in candidates(name):
            stem, ext = os.path.splitext(path)
            for saved, marked in ((path, False), (stem + " (damaged)" + ext, True),
                                  (stem + " (unverified)" + ext, True)):
                full = os.path.join(folder, saved)
                if not os.path.isfile(full) or os.path.islink(full):
                    continue
                with open(full, "rb") as f:
                    content = f.read()
                whole = len(content) == len(data) and zlib.crc32(content) == zlib.crc32(data)
                if not marked and whole:
                    intact = True
                if not marked and not whole:
                    wrong += 1
                best = max(best, common_prefix(content, data))
        files += intact
        good += best
    return files, good, wrong


def originals_of(path):
    """The files of an intact archive; Python's zipfile cannot decode Deflate64, so 7-Zip reads those, nor XZ and
    Zstandard, which are taken from the files the corpus archived."""
    def read(z, i):
        if i.compress_type in (93, 95):
            with open(os.path.join(os.path.dirname(path), "src", i.filename), "rb") as f:
                return f.read()
        if i.compress_type != 9:
            return z.read(i)
        return subprocess.run(["7zz", "e", "-so", "-bd", path, i.filename], check=True, capture_output=True).stdout
    with zipfile.ZipFile(path) as z:
        return {i.filename: read(z, i) for i in z.infolist() if not i.filename.endswith("/")}


def sources_of(corpus):
    """The files every producer archived, read from the corpus's source folder (Python cannot decrypt AES)."""
    src = os.path.join(corpus, "src")
    files = {}
    for folder, _, names in os.walk(src):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, src)] = f.read()
    return files


def recovery(cli, work, encrypted=False):
    corpus = os.path.join(work, "corpus-encrypted" if encrypted else "corpus")
    password_file = None
    if encrypted:
        subprocess.run([sys.executable, MAKE_CORPUS, corpus, "--encrypted", BENCH_PASSWORD], check=True)
        password_file = os.path.join(work, "password.txt")
        with open(password_file, "w") as f:
            f.write(BENCH_PASSWORD + "\n")
    else:
        subprocess.run([sys.executable, MAKE_CORPUS, corpus], check=True)
    cases = {}
    with open(os.path.join(corpus, "manifest.tsv")) as manifest:
        for line in manifest:
            case, archive = line.split("\t")[:2]
            cases[case] = archive
    other = originals_of(os.path.join(corpus, "other.orig"))
    sources = sources_of(corpus) if encrypted else None
    totals = {}
    deflate64 = {}
    text_mode = {}
    for case, archive in sorted(cases.items()):
        producer, damage = case.rsplit("-", 1)
        originals = dict(sources) if encrypted else originals_of(os.path.join(corpus, producer + ".orig"))
        if damage == "concat":
            originals.update(other)
        rows = [totals.setdefault(damage, {"files": 0, "bytes": 0, **{t: [0, 0, 0] for t in TOOLS}})]
        if "deflate64" in producer:
            rows.append(deflate64.setdefault(damage, {"files": 0, "bytes": 0, **{t: [0, 0, 0] for t in TOOLS}}))
        if damage == "crlf":
            rows.append(text_mode.setdefault(producer, {"files": 0, "bytes": 0, **{t: [0, 0, 0] for t in TOOLS}}))
        for row in rows:
            row["files"] += len(originals)
            row["bytes"] += sum(len(d) for d in originals.values())
        for tool in TOOLS:
            out = os.path.join(work, "out", case + "-" + tool.split()[0].replace("-", ""))
            shutil.rmtree(out, ignore_errors=True)
            folder = extract_with(tool, archive, out, cli, password_file)
            files, good, wrong = score(folder, originals, tool)
            for row in rows:
                row[tool][0] += files
                row[tool][1] += good
                row[tool][2] += wrong
            shutil.rmtree(out, ignore_errors=True)
    producers = len({c.rsplit("-", 1)[0] for c in cases})
    all_best = print_table("Files recovered intact / bytes recovered / files with wrong content under their plain "
                           "name, summed over %d %sproducers per damage" % (producers,
                                                                             "encrypted " if encrypted else ""),
                           totals)
    if deflate64:
        print()
        all_best &= print_table("The same for 7-Zip's Deflate64 archive alone", deflate64)
    print("ours at least as good as the best peer on every damage:", "yes" if all_best else "NO")
    print_corrections(totals)
    print_text_mode(text_mode)


def print_text_mode(by_producer):
    """A text-mode transfer (LF to CR LF) undone per producer, and so per method: the goal is 90 % of the files
    intact for every one, none with wrong content under its plain name."""
    if not by_producer:
        return
    print("LF->CRLF per producer: files intact by ours / files / wrong content under the plain name")
    for producer, row in sorted(by_producer.items()):
        ours = row["ours"]
        share = 100.0 * ours[0] / row["files"] if row["files"] else 100.0
        print("  %-16s %3d / %3d  %5.1f %%  wrong %d  %s" % (producer, ours[0], row["files"], share, ours[2],
                                                            "yes" if share >= 90.0 and ours[2] == 0 else "NO"))


def print_corrections(totals):
    """The goals of the correction searches: a text-mode transfer undone, and bit rot outdone."""
    crlf = totals.get("crlf")
    if crlf:
        print("LF->CRLF: ours %d of %d files intact (%.1f %%; goal >= 90 %%)" % (
            crlf["ours"][0], crlf["files"], 100.0 * crlf["ours"][0] / crlf["files"]))
    flips = totals.get("bitflip8")
    if flips:
        best = max(flips[t][0] for t in TOOLS if t != "ours")
        print("8 bit flips per archive: ours %d files intact, best peer %d (goal: strictly more): %s" % (
            flips["ours"][0], best, "yes" if flips["ours"][0] > best else "NO"))
    for damage, what in (("bitflip", "1 bit flip in the largest entry"),
                         ("flipmid", "1 bit flip 5,000 bytes into each large text entry")):
        row = totals.get(damage)
        if row:
            print("%s: ours %d of %d files intact, %d with wrong content (goal: all, none wrong): %s" % (
                what, row["ours"][0], row["files"], row["ours"][2],
                "yes" if row["ours"][0] == row["files"] and row["ours"][2] == 0 else "NO"))
    print("correction search bound per entry: 2 s or 1,000,000 trials; per run: 60 s plus ten times the decoding "
          "time")


def print_table(title, totals):
    print(title)
    header = "%-12s %15s" % ("damage", "originals") + "".join("%26s" % t for t in TOOLS) + "   ours best?"
    print(header)
    all_best = True
    ours_wrong = 0
    for damage, row in totals.items():
        cells = "".join("%7d %11d %6d" % (row[t][0], row[t][1], row[t][2]) for t in TOOLS)
        peers = [row[t] for t in TOOLS if t != "ours"]
        best_files = max(p[0] for p in peers)
        best_bytes = max(p[1] for p in peers)
        ours = row["ours"]
        ours_wrong += ours[2]
        verdict = "yes" if ours[0] >= best_files and ours[1] >= best_bytes and ours[2] == 0 else "NO"
        all_best &= verdict == "yes"
        print("%-12s %5d %9d %s   %s (files %+d, bytes %+d vs best peer)" % (
            damage, row["files"], row["bytes"], cells, verdict, ours[0] - best_files, ours[1] - best_bytes))
    print("ours: files with wrong content under their plain name:", ours_wrong)
    return all_best


def make_speed_archive(work):
    """About 1 GiB of deflated files (text and tokens, ~1.6:1), by Info-ZIP zip; kept between runs."""
    speed = os.path.join(work, "speed")
    intact = os.path.join(speed, "big.zip")
    damaged = os.path.join(speed, "big-cdzeroed.zip")
    if os.path.exists(damaged):
        return intact, damaged
    shutil.rmtree(speed, ignore_errors=True)
    src = os.path.join(speed, "src")
    os.makedirs(src)
    rng = random.Random(7)
    words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(3, 10)))
             for _ in range(30000)]
    pool = bytearray()
    while len(pool) < 96 << 20:
        if rng.random() < 0.5:
            pool += " ".join(rng.choice(words) for _ in range(2000)).encode() + b"\n"
        else:
            pool += rng.randbytes(6000).hex().encode()[:9000] + b"\n"
    target = 1700 << 20
    written = 0
    index = 0
    while written < target:
        size = rng.randint(1 << 20, 16 << 20)
        start = rng.randint(0, len(pool) - size)
        with open(os.path.join(src, "file%04d.dat" % index), "wb") as f:
            f.write(pool[start:start + size])
        written += size
        index += 1
    subprocess.run(["zip", "-qr", "-X", intact, "."], cwd=src, check=True)
    shutil.rmtree(src)
    data = bytearray(open(intact, "rb").read())
    eocd = data.rfind(b"PK\x05\x06")
    cd = int.from_bytes(data[eocd + 16:eocd + 20], "little")
    data[cd:] = bytes(len(data) - cd)
    with open(damaged, "wb") as f:
        f.write(data)
    return intact, damaged


def timed_rounds(commands, prepare, rounds, results):
    """Median wall and CPU seconds of each command, one run of each per round, rounds in turn, so that a busy
    machine weighs on all of them alike. results: hyperfine's JSON file for one round."""
    wall = {name: [] for name in commands}
    cpu = {name: [] for name in commands}
    for _ in range(rounds):
        args = ["hyperfine", "--runs", "1", "--prepare", prepare, "--export-json", results, "-i", "-N"]
        for name, command in commands.items():
            args += ["-n", name, "sh -c " + shlex.quote(command)]
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for r in json.load(open(results))["results"]:
            wall[r["command"]].append(r["mean"])
            cpu[r["command"]].append(r["user"] + r["system"])
    return ({n: statistics.median(t) for n, t in wall.items()}, {n: statistics.median(t) for n, t in cpu.items()})


def speed(cli, baseline, work, rounds=3):
    intact, damaged = make_speed_archive(work)
    out = os.path.join(work, "speed", "out")
    results = os.path.join(work, "speed", "hyperfine.json")
    prepare = "sh -c " + shlex.quote("rm -rf %s && mkdir -p %s" % (out, out))
    commands = {
        "inflate+CRC baseline": "%s %s" % (baseline, intact),
        "zip -FF": "printf 'y\\n' | zip -FF %s --out %s/fixed.zip >/dev/null 2>&1" % (damaged, out),
        "ours repair": "%s repair -q -o %s %s" % (cli, out, damaged),
        "cat | bsdtar -x": "cat %s | bsdtar -x -f - -C %s" % (damaged, out),
        "ours extract": "%s extract -q -o %s %s" % (cli, out, damaged),
    }
    wall, cpu = timed_rounds(commands, prepare, rounds, results)
    size = os.path.getsize(damaged)
    print("Archive: %.0f MiB deflated, central directory zeroed; median of %d interleaved rounds" %
          (size / (1 << 20), rounds))
    print("  %-22s %9s %9s %14s" % ("", "wall s", "CPU s", "MiB/s (wall)"))
    for name in commands:
        print("  %-22s %9.2f %9.2f %14.1f" % (name, wall[name], cpu[name], size / (1 << 20) / wall[name]))
    for label, a, b, goal in (("repair vs zip -FF (speed ratio)", "zip -FF", "ours repair", 0.4),
                              ("repair vs bare inflate + CRC-32 (throughput)", "inflate+CRC baseline",
                               "ours repair", 2.5),
                              ("extract vs cat | bsdtar -x (speed ratio)", "cat | bsdtar -x", "ours extract", 1.0)):
        print("%-46s wall %.2f, CPU %.2f (goal >= %.1f)" % (label + ":", wall[a] / wall[b], cpu[a] / cpu[b], goal))
    print("ours repair: %.2f cores busy on average (CPU s / wall s)" % (cpu["ours repair"] / wall["ours repair"]))
    check_repair(cli, damaged, out)
    shutil.rmtree(out, ignore_errors=True)


def check_repair(cli, damaged, out):
    """One more repair, for its peak memory, and its output tested by unzip."""
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    child = subprocess.Popen([cli, "repair", "-q", "-o", out, damaged], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    print("ours repair: peak memory %.0f MiB" % (usage.ru_maxrss / 1024))
    repaired = [n for n in os.listdir(out) if n.endswith("_repaired.zip")]
    tested = repaired and subprocess.run(["unzip", "-tq", os.path.join(out, repaired[0])],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    print("ours repair: the repaired archive passes unzip -t:", "yes" if tested else "NO")


def make_small_archives(work):
    """The tiny-entries archive, damaged as the scan benchmark's, and the same entries with their directory."""
    folder = os.path.join(work, "small")
    damaged = os.path.join(folder, "many.zip")
    intact = os.path.join(folder, "many-intact.zip")
    if not os.path.exists(intact):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        maker = os.path.join(HERE, "..", "..", "scripts", "make-many-entries.py")
        subprocess.run([sys.executable, maker, damaged], check=True)
        # The maker zeroes the directory at its end; the same run without that keeps it for unzip.
        source = open(maker).read().replace("    with open(out, \"r+b\") as f:", "    return\n    with open(out, \"r+b\") as f:")
        code = compile(source.replace('if __name__ == "__main__":\n    main()', ""), maker, "exec")
        namespace = {}
        exec(code, namespace)
        saved = sys.argv
        sys.argv = [maker, intact]
        namespace["main"]()
        sys.argv = saved
    return damaged, intact


def small(cli, work, rounds=3):
    damaged, intact = make_small_archives(work)
    out = os.path.join(work, "small", "out")
    prepare = "sh -c " + shlex.quote("rm -rf %s && mkdir -p %s" % (out, out))
    copies = []
    for i in range(4):
        copy = os.path.join(work, "small", "copy%d.zip" % i)
        if not os.path.exists(copy):
            shutil.copyfile(damaged, copy)
        copies.append(copy)
    commands = {
        "unzip (intact copy)": "unzip -q %s -d %s" % (intact, out),
        "cat | bsdtar -x": "cat %s | bsdtar -x -f - -C %s" % (damaged, out),
        "ours extract": "%s extract -q -o %s %s" % (cli, out, damaged),
        "ours 4 archives --jobs 1": "%s extract -q --jobs 1 -o %s %s" % (cli, out, " ".join(copies)),
        "ours 4 archives default": "%s extract -q -o %s %s" % (cli, out, " ".join(copies)),
    }
    wall, cpu = timed_rounds(commands, prepare, rounds, os.path.join(work, "small", "hyperfine.json"))
    print("200,000 tiny entries, central directory zeroed; median of %d interleaved rounds" % rounds)
    print("  %-26s %9s %9s %14s %14s" % ("", "wall s", "CPU s", "wall us/file", "CPU us/file"))
    for name in commands:
        files = 800000 if "4 archives" in name else 200000
        print("  %-26s %9.2f %9.2f %14.1f %14.1f" % (name, wall[name], cpu[name], wall[name] * 1e6 / files,
                                                     cpu[name] * 1e6 / files))
    peers = ["unzip (intact copy)", "cat | bsdtar -x"]
    fastest = min(peers, key=lambda name: wall[name])
    leanest = min(peers, key=lambda name: cpu[name])
    print("%-46s wall %.2f (goal >= 1.2; against %s)" % ("extract vs the fastest peer (speed ratio):",
                                                         wall[fastest] / wall["ours extract"], fastest))
    print("%-46s CPU  %.2f (against %s)" % ("extract vs the leanest peer (CPU ratio):",
                                             cpu[leanest] / cpu["ours extract"], leanest))
    print("%-46s wall %.2f" % ("4 archives, default vs --jobs 1 (speed ratio):",
                                wall["ours 4 archives --jobs 1"] / wall["ours 4 archives default"]))
    shutil.rmtree(out, ignore_errors=True)


def deflate64_speed(program, work):
    """The same 64 MiB of text and tokens (~1.6:1) as 7-Zip's deflate and as its Deflate64, in one archive."""
    folder = os.path.join(work, "deflate64")
    archive = os.path.join(folder, "both.zip")
    if not os.path.exists(archive):
        shutil.rmtree(folder, ignore_errors=True)
        rng = random.Random(9)
        words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(3, 10)))
                 for _ in range(30000)]
        data = bytearray()
        while len(data) < 64 << 20:
            if rng.random() < 0.5:
                data += " ".join(rng.choice(words) for _ in range(2000)).encode() + b"\n"
            else:
                data += rng.randbytes(6000).hex().encode()[:9000] + b"\n"
        for method in ("Deflate", "Deflate64"):
            os.makedirs(os.path.join(folder, method))
            with open(os.path.join(folder, method, "data.txt"), "wb") as f:
                f.write(data)
            subprocess.run(["7zz", "a", "-tzip", "-mm=" + method, "-bd", archive, method], cwd=folder, check=True,
                           stdout=subprocess.DEVNULL)
            shutil.rmtree(os.path.join(folder, method))
    subprocess.run([program, archive], check=True)


def salvage_sources(rng):
    """Text and log files of 0.5 to 2 MB."""
    words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9))) for _ in range(3000)]
    files = {}
    for n in range(4):
        lines = []
        size = 0
        while size < (n + 1) * 500000:
            if n % 2 == 0:
                line = "2026-12-%02d %02d:%02d:%02d [%s] %s %d ms\n" % (
                    rng.randint(1, 28), rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59),
                    rng.choice(["INFO", "WARN", "ERROR"]), " ".join(rng.choice(words) for _ in range(6)),
                    rng.randint(1, 5000))
            else:
                line = " ".join(rng.choice(words) for _ in range(rng.randint(5, 15))).capitalize() + ".\n"
            lines.append(line)
            size += len(line)
        files["file%d.%s" % (n, "log" if n % 2 == 0 else "txt")] = "".join(lines).encode()
    return files


def salvage_damages(data, start, size, rng):
    """(label, damaged archive) for each kind and place of damage in the entry's data."""
    for where in (0.25, 0.5, 0.75):
        at = start + int(size * where)
        over = bytearray(data)
        over[at:at + 64] = rng.randbytes(64)
        yield "overwrite %d%%" % (where * 100), bytes(over)
        yield "cut %d%%" % (where * 100), bytes(data[:at] + data[at + 300:])


def salvage_score(original, saved, parts):
    """For a saved file: its correct prefix; the bytes after it that equal the original's at the same distance from
    its end; and of ours' salvaged parts (from the JSON report), the known bytes that are right, those that are
    wrong, and the unknown ones."""
    prefix = common_prefix(saved, original)
    tail = saved[prefix:]
    off = len(original) - len(tail)
    after = sum(1 for i, c in enumerate(tail) if off + i >= prefix and original[off + i] == c)
    right = wrong = unknown = 0
    for part in parts:
        piece = saved[part["first"]:part["last"] + 1]
        marked = bytearray(len(piece))
        for first, last in part["unknown"]:
            marked[first - part["first"]:last - part["first"] + 1] = b"\x01" * (last - first + 1)
        # The last part runs to the stream's end: it lines up with the end of the original.
        off = len(original) - (len(saved) - part["first"])
        for i, c in enumerate(piece):
            if marked[i]:
                unknown += 1
            elif 0 <= off + i < len(original) and original[off + i] == c:
                right += 1
            else:
                wrong += 1
    return prefix, after, right, wrong, unknown


def salvage(cli, work):
    rng = random.Random(11)
    folder = os.path.join(work, "salvage")
    shutil.rmtree(folder, ignore_errors=True)
    src = os.path.join(folder, "src")
    os.makedirs(src)
    files = salvage_sources(rng)
    rows = {}
    for name, content in sorted(files.items()):
        with open(os.path.join(src, name), "wb") as f:
            f.write(content)
        archive = os.path.join(folder, name + ".zip")
        subprocess.run(["zip", "-q", "-X", archive, name], cwd=src, check=True)
        data = open(archive, "rb").read()
        n, m = int.from_bytes(data[26:28], "little"), int.from_bytes(data[28:30], "little")
        csize = int.from_bytes(data[18:22], "little")
        for label, damaged in salvage_damages(data, 30 + n + m, csize, rng):
            path = os.path.join(folder, "damaged.zip")
            with open(path, "wb") as f:
                f.write(damaged)
            row = rows.setdefault(label, {"files": 0, "bytes": 0, "later": 0, "salvaged files": 0,
                                          **{t: [0, 0, 0, 0, 0] for t in ("ours", "7zz x", "unzip")}})
            row["files"] += 1
            row["bytes"] += len(content)
            for tool in ("ours", "7zz x", "unzip"):
                out = os.path.join(folder, "out")
                shutil.rmtree(out, ignore_errors=True)
                os.makedirs(out)
                parts = []
                if tool == "ours":
                    quiet([cli, "extract", "-q", "--report-format", "json", "-o", out, path])
                    report = json.load(open(os.path.join(out, "damaged_extract-report.json")))
                    entry = report["entries"][0]
                    saved_path = entry["output"]
                    parts = (entry.get("salvaged") or {}).get("parts", [])
                    row["salvaged files"] += bool(parts)
                elif tool == "7zz x":
                    quiet(["7zz", "x", "-tzip", "-y", "-bd", "-o" + out, path])
                    saved_path = os.path.join(out, name)
                else:
                    quiet(["unzip", "-o", "-q", path, "-d", out])
                    saved_path = os.path.join(out, name)
                saved = open(saved_path, "rb").read() if saved_path and os.path.isfile(saved_path) else b""
                score = salvage_score(content, saved, parts)
                if tool == "ours":
                    row["later"] += len(content) - score[0]
                row[tool] = [a + b for a, b in zip(row[tool], score)]
    print("Text and log files (%d, 0.5-2 MB, by zip) damaged mid-stream, one damage per archive" % len(files))
    print("  pre: correct bytes from the start; after: bytes after them equal to the original's at the same distance")
    print("  from its end (a decoder that fell back into step); salvaged: ours' known bytes after the damage, each")
    print("  checked against the original (right / wrong), and the unknown ones written as '?'")
    print("  %-14s %5s %9s %9s | %9s %9s %9s %5s %9s %5s | %9s %9s | %9s %9s" % (
        "damage", "files", "bytes", "later", "ours pre", "after", "salvaged", "wrong", "unknown", "files",
        "7zz pre", "after", "unzip pre", "after"))
    wrong_total = 0
    for label, row in rows.items():
        o, s7, uz = row["ours"], row["7zz x"], row["unzip"]
        wrong_total += o[3]
        print("  %-14s %5d %9d %9d | %9d %9d %9d %5d %9d %5d | %9d %9d | %9d %9d" % (
            label, row["files"], row["bytes"], row["later"], o[0], o[1], o[2], o[3], o[4], row["salvaged files"],
            s7[0], s7[1], uz[0], uz[1]))
    print("ours: salvaged known bytes that differ from the original:", wrong_total, "(must be 0)")
    print("salvage search bound per entry: 2 s or 8,000,000 trials; unknown bytes are written as '?'")


def flip_log():
    """A 1.45 MB server log: timestamps, levels, request ids and repeated phrases, as log files are."""
    rng = random.Random(12)
    levels = ["INFO", "INFO", "INFO", "WARN", "DEBUG", "ERROR"]
    paths = ["/api/v1/items", "/api/v1/users", "/static/app.js", "/health", "/api/v2/orders"]
    lines = []
    size = 0
    second = 0
    while size < 1450000:
        second += rng.randrange(3)
        line = "2024-03-%02d %02d:%02d:%02d.%03d %-5s [worker-%d] %s %s %d %dms req=%08x\n" % (
            1 + second // 86400 % 28, second // 3600 % 24, second // 60 % 60, second % 60, rng.randrange(1000),
            rng.choice(levels), rng.randrange(16), rng.choice(["GET", "POST", "PUT"]), rng.choice(paths),
            rng.choice([200, 200, 200, 204, 304, 404, 500]), rng.randrange(2000), rng.getrandbits(32))
        lines.append(line)
        size += len(line)
    return "".join(lines).encode()[:1450000]


def run_cpu(cmd):
    """Runs cmd; the processor time (user + system) it took, in seconds."""
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    _, _, usage = os.wait4(proc.pid, 0)
    return usage.ru_utime + usage.ru_stime


def flips(cli, work):
    folder = os.path.join(work, "flips")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    original = flip_log()
    with open(os.path.join(folder, "log.txt"), "wb") as f:
        f.write(original)
    archives = {"deflate (zip -6)": os.path.join(folder, "deflate.zip"),
                "Deflate64 (7zz)": os.path.join(folder, "deflate64.zip")}
    subprocess.run(["zip", "-q", "-6", "deflate.zip", "log.txt"], cwd=folder, check=True)
    quiet(["7zz", "a", "-tzip", "-mm=Deflate64", "deflate64.zip", "log.txt"], cwd=folder)
    places = [5000 + i * (120000 - 5000) // 11 for i in range(12)]
    print("One flipped bit per archive at 12 places 5,000..120,000 bytes into a 1.45 MB log's data; "
          "processor time per run (user+sys) against the undamaged archive's run")
    for label, archive in archives.items():
        if not os.path.exists(archive):
            print("%s: archive not made (tool missing)" % label)
            continue
        with open(archive, "rb") as f:
            data = f.read()
        start = 30 + int.from_bytes(data[26:28], "little") + int.from_bytes(data[28:30], "little")
        compressed = int.from_bytes(data[18:22], "little")
        out = os.path.join(folder, "out")
        shutil.rmtree(out, ignore_errors=True)
        baseline = run_cpu([cli, "extract", "-q", "-o", out, archive])
        corrected, wrong, cpus = 0, 0, []
        for i, place in enumerate(places):
            if place >= compressed:
                continue
            damaged = bytearray(data)
            damaged[start + place] ^= 1 << (i * 3 % 8)
            path = os.path.join(folder, "flip%02d.zip" % i)
            with open(path, "wb") as f:
                f.write(damaged)
            shutil.rmtree(out, ignore_errors=True)
            cpus.append(run_cpu([cli, "extract", "-q", "-o", out, path]))
            got = os.path.join(out, "flip%02d_recovered" % i, "log.txt")
            if os.path.exists(got):
                with open(got, "rb") as f:
                    same = f.read() == original
                corrected += same
                wrong += not same
            os.remove(path)
        shutil.rmtree(out, ignore_errors=True)
        print("%-17s %d bytes compressed: %d of %d corrected, %d wrong under the plain name; "
              "CPU per run median %.2f s, max %.2f s; undamaged run %.2f s (ratio median/undamaged %.1f)" % (
                  label, compressed, corrected, len(cpus), wrong, statistics.median(cpus), max(cpus), baseline,
                  statistics.median(cpus) / max(baseline, 1e-3)))
    print("correction search bound per entry: 2 s or 1,000,000 trials; per run: 60 s plus ten times the decoding "
          "time")


def main():
    paths = [os.path.abspath(a) for a in sys.argv[2:]]
    if len(paths) == 2 and sys.argv[1] == "recovery":
        recovery(*paths)
    elif len(paths) == 2 and sys.argv[1] == "encrypted":
        recovery(*paths, encrypted=True)
    elif len(paths) == 3 and sys.argv[1] == "speed":
        speed(*paths)
    elif len(paths) == 2 and sys.argv[1] == "salvage":
        salvage(*paths)
    elif len(paths) == 2 and sys.argv[1] == "flips":
        flips(*paths)
    elif len(paths) == 2 and sys.argv[1] == "small":
        small(*paths)
    elif len(paths) == 2 and sys.argv[1] == "deflate64":
        deflate64_speed(*paths)
    else:
        print(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
