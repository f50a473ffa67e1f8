#!/bin/sh
# Builds the fuzz targets (preset "fuzz", clang) and runs each for SECONDS (default 600), one after the other.
# The corpus grows in build-fuzz/corpus-*; crashes, leaks and hangs are written to build-fuzz/artifacts/.
set -eu
cd "$(dirname "$0")/../.."
SECONDS_EACH="${1:-600}"
cmake --preset fuzz >/dev/null
cmake --build build-fuzz --target standard_scan_fuzzer advanced_scan_fuzzer
mkdir -p build-fuzz/artifacts
for target in standard_scan_fuzzer advanced_scan_fuzzer; do
    corpus="build-fuzz/corpus-$target"
    mkdir -p "$corpus"
    "build-fuzz/fuzz/scan/$target" "$corpus" fuzz/scan/seeds -dict=fuzz/scan/pk.dict \
        -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 -max_len=70000 \
        -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1
done
