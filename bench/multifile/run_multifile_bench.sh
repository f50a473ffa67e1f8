#!/bin/sh
# Builds the benchmark, makes (once) a tree of 100,000 files in 1,000 folders with 10,000 ".zip" among them and 50
# small damaged archives, and prints three ratios measured in one run: the folder search against
# `find DIR -iname '*.zip'`, adding 10,000 paths to 10,000 rows against adding them to none, and saving the 50
# archives from the page against `zip-repair-cli repair` on the same 50 (wall-clock and CPU time).
# Usage: bench/multifile/run_multifile_bench.sh [RUNS [search|add|save]]
#   (default 3 runs of each part; medians are printed; a part name runs that part alone)
set -eu
cd "$(dirname "$0")/../.."
cmake --preset bench >/dev/null
cmake --build build-bench --parallel 2 --target multifile_bench zip-repair-cli
data=build-bench/bench-multifile
[ -f "$data/.made" ] || python3 bench/multifile/make_bench_data.py "$data"
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
QT_QPA_PLATFORM=offscreen build-bench/bench/multifile/multifile_bench "$data" build-bench/src/cli/zip-repair-cli \
    "${1:-3}" ${2:+"$2"}
