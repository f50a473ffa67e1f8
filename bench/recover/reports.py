#!/usr/bin/env python3
"""The cost of the reports on an archive of many tiny entries: repair with the text report alone (the baseline),
with the JSON report and with the HTML report, in the same run, medians of 3: wall time and peak memory as
ratios against the baseline, and the size of each report.

Usage: reports.py CLI WORKDIR [ENTRIES]   (default 1,500,000 entries)
"""
import os
import shutil
import statistics
import subprocess
import sys
import time
import zipfile

cli, work = sys.argv[1], sys.argv[2]
entries = int(sys.argv[3]) if len(sys.argv) > 3 else 1500000
os.makedirs(work, exist_ok=True)
archive = os.path.join(work, "tiny-%d.zip" % entries)
if not os.path.exists(archive):
    with zipfile.ZipFile(archive + ".part", "w", zipfile.ZIP_STORED) as z:
        for i in range(entries):
            z.writestr(zipfile.ZipInfo("d%03d/f%07d.txt" % (i // 10000, i), (2024, 1, 1, 0, 0, 0)), b"x%d\n" % i)
    os.rename(archive + ".part", archive)


def run(form):
    out = os.path.join(work, "out-" + form)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    peak_file = os.path.join(work, "peak-" + form)
    start = time.monotonic()
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak_file, cli, "repair", "-q", "--report-format", form,
                    "-o", out, archive], check=True)
    seconds = time.monotonic() - start
    peak = int(open(peak_file).read().split()[-1])
    stem = os.path.join(out, os.path.basename(archive)[:-4] + "_repair-report.")
    sizes = {ext: os.path.getsize(stem + ext) for ext in ("txt", "json", "html") if os.path.exists(stem + ext)}
    return seconds, peak, sizes


results = {form: [] for form in ("text", "json", "html")}
for _ in range(3):
    for form in results:  # interleaved, so that load from elsewhere falls on all three alike
        results[form].append(run(form))
base = statistics.median(r[0] for r in results["text"])
print("repair of %d tiny entries (%.0f MiB): median of 3" % (entries, os.path.getsize(archive) / 2**20))
for form, runs in results.items():
    seconds = statistics.median(r[0] for r in runs)
    peak = max(r[1] for r in runs) / 1024
    sizes = ", ".join("%s %.1f MiB" % (k, v / 2**20) for k, v in runs[-1][2].items())
    print("  --report-format %-4s  %6.2f s  (%.2f x text)  peak memory up to %.0f MiB  reports: %s"
          % (form, seconds, seconds / base, peak, sizes))
