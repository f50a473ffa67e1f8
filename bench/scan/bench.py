#!/usr/bin/env python3
"""Times zip-repair-cli scan against baselines with hyperfine (warm page cache) and prints ratios.

Called by bench/scan/run.sh, which builds the program first.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
GIB = 1 << 30


def prepare(work):
    os.makedirs(work, exist_ok=True)
    limit = os.path.join(work, "memchr-limit")
    subprocess.run(["cc", "-O2", "-o", limit, os.path.join(HERE, "memchr_limit.c")], check=True)
    random_file = os.path.join(work, "random-1g.bin")
    if not os.path.exists(random_file) or os.path.getsize(random_file) != GIB:
        print("writing 1 GiB of random bytes ...", file=sys.stderr)
        with open("/dev/urandom", "rb") as src, open(random_file, "wb") as out:
            for _ in range(GIB // (1 << 24)):
                out.write(src.read(1 << 24))
    many = os.path.join(work, "many-entries.zip")
    if not os.path.exists(many):
        print("writing the 200,000-entry archive ...", file=sys.stderr)
        subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "make-many-entries.py"), many], check=True)
    return limit, random_file, many


def warm(path):
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass


def hyperfine(commands, runs):
    """Mean wall-clock seconds of each command (non-zero exit statuses allowed: a scan of junk finds nothing)."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(["hyperfine", "--warmup", "1", "--runs", str(runs), "-i", "-N", "--style", "none",
                        "--export-json", out.name] + commands, check=True, stdout=subprocess.DEVNULL)
        with open(out.name) as f:
            results = json.load(f)["results"]
    return [r["mean"] for r in results]


MEASURE = ("import resource, subprocess, sys\n"
           "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
           "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")


def peak_kib(command):
    """Peak resident memory of one run, in KiB (measured from a fresh process that runs only this command)."""
    return int(subprocess.run([sys.executable, "-c", MEASURE] + command, check=True, capture_output=True,
                              text=True).stdout)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    cli = os.path.abspath(args.cli)
    limit, random_file, many = prepare(args.dir)

    def scan(mode, path):
        return "%s scan --mode %s --format json %s" % (cli, mode, path)

    warm(random_file)
    t_limit, t_std, t_adv = hyperfine(
        ["%s %s" % (limit, random_file), scan("standard", random_file), scan("advanced", random_file)], args.runs)
    mib = GIB / (1 << 20)
    print("(a) 1 GiB of random bytes (throughput; ratio = scan / memchr limit)")
    print("    memchr limit     %7.3f s  %7.0f MiB/s" % (t_limit, mib / t_limit))
    print("    standard scan    %7.3f s  %7.0f MiB/s  ratio %.2f  (target >= 0.50)" % (
        t_std, mib / t_std, t_limit / t_std))
    print("    advanced scan    %7.3f s  %7.0f MiB/s  ratio %.2f  (target >= 0.25)" % (
        t_adv, mib / t_adv, t_limit / t_adv))

    warm(many)
    t_7z, t_std, t_adv = hyperfine(["7zz l %s" % many, scan("standard", many), scan("advanced", many)], args.runs)
    print("(b) %s: %.1f MiB, central directory zeroed (speed-up = 7zz time / scan time)" % (
        os.path.basename(many), os.path.getsize(many) / (1 << 20)))
    print("    7zz l            %7.3f s" % t_7z)
    print("    standard scan    %7.3f s  speed-up %.2f  (target >= 2)" % (t_std, t_7z / t_std))
    print("    advanced scan    %7.3f s  speed-up %.2f  (target >= 2)" % (t_adv, t_7z / t_adv))

    print("peak memory of the standard scan (grows with the headers found, not with the file's size)")
    for path in (random_file, many):
        command = [cli, "scan", "--mode", "standard", "--format", "json", path]
        print("    %-20s %8.1f MiB" % (os.path.basename(path), peak_kib(command) / 1024))


if __name__ == "__main__":
    main()
