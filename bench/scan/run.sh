#!/bin/sh
# Benchmarks both scans against baselines measured in the same run and prints the ratios:
#  (a) 1 GiB of random bytes: zip-repair-cli scan (standard, advanced) against a plain C memchr search;
#  (b) ~200,000 small entries with the central directory zeroed: both scans against `7zz l`.
# Inputs are generated into ZR_BENCH_DIR (default: $TMPDIR or /tmp, then zr-bench) and kept for later runs.
# Usage: bench/scan/run.sh [RUNS]   (default 5 timed runs per command, after one warm-up run)
set -eu
cd "$(dirname "$0")/../.."
./scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build build-bench --target zip-repair-cli
exec python3 bench/scan/bench.py --cli build-bench/src/cli/zip-repair-cli --runs "${1:-5}" \
    --dir "${ZR_BENCH_DIR:-${TMPDIR:-/tmp}/zr-bench}"
