#!/bin/sh
# Builds the benchmark, makes the archive (once, with the scan benchmark's generator: small deflated entries, the
# central directory zeroed) and times the preview page against the command-line scan in both modes, offscreen and
# under Xvfb, with each run's peak memory.
# Usage: bench/preview/run_preview_bench.sh [ENTRIES] [RUNS]   (defaults: 1500000 entries, 3 runs; medians)
# ZR_PAUSE_TRACE=1 also prints each new longest UI pause with the time it ended, to find where it happens.
set -eu
cd "$(dirname "$0")/../.."
entries="${1:-1500000}"
runs="${2:-3}"
display="${ZR_BENCH_DISPLAY:-:62}"
cmake --preset bench >/dev/null
cmake --build build-bench --parallel 2 --target preview_bench zip-repair-cli
archive="build-bench/bench-preview-$entries.zip"
[ -f "$archive" ] || python3 scripts/make-many-entries.py "$archive" "$entries"
cli=build-bench/src/cli/zip-repair-cli
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT
sleep 1

# Runs a command with its output in $out, and prints its peak memory in MB (from /usr/bin/time -v).
out="$XDG_RUNTIME_DIR/out"
peak() {
    /usr/bin/time -v "$@" >"$out" 2>"$XDG_RUNTIME_DIR/time" || true
    awk '/Maximum resident set size/ { printf "%.0f", $NF / 1024 }' "$XDG_RUNTIME_DIR/time"
}

echo "archive: $archive ($(stat -c %s "$archive") bytes)"
for mode in standard advanced; do
    echo "command-line scan, $mode: peak $(peak "$cli" scan --mode "$mode" "$archive") MB"
    for platform in offscreen xcb; do
        echo "== $mode, $platform"
        mb=$(QT_QPA_PLATFORM=$platform DISPLAY=$display peak build-bench/bench/preview/preview_bench "$archive" "$cli" \
            "$mode" "$runs")
        cat "$out"
        echo "peak memory of the page's run: $mb MB (Advanced: target at most 400)"
    done
done
