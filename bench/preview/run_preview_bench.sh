#!/bin/sh
# Builds the benchmark, makes the ~200,000-entry archive with its central directory zeroed (once, with the scan
# benchmark's generator) and times the preview page against the command-line scan and empty UI-thread calls.
# Usage: bench/preview/run_preview_bench.sh [RUNS]   (default 3 runs of each; medians are printed)
set -eu
cd "$(dirname "$0")/../.."
cmake --preset bench >/dev/null
cmake --build build-bench --parallel 2 --target preview_bench zip-repair-cli
archive=build-bench/bench-preview-200k.zip
[ -f "$archive" ] || python3 scripts/make-many-entries.py "$archive"
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
QT_QPA_PLATFORM=offscreen build-bench/bench/preview/preview_bench "$archive" build-bench/src/cli/zip-repair-cli "${1:-3}"
