#!/bin/sh
# Builds zip-repair-cli and the inflate baseline (bench preset) and measures them against the peer tools:
#   ./bench/recover/run.sh [recovery|flips|headerflips|encrypted|salvage|speed|small|reports|libraries|deflate64|split|all]
#   (default all; split takes SPLIT_MIB, the size of its timed set, 1024 by default)
set -eu
cd "$(dirname "$0")/../.."
what="${1:-all}"
cmake --preset bench >/dev/null
cmake --build build-bench --target zip-repair-cli recover_inflate_baseline recover_inflate_libraries \
    recover_deflate64_speed -j2 >/dev/null
work=build-bench/bench/recover/work
mkdir -p "$work"
cli="$PWD/build-bench/src/cli/zip-repair-cli"
python=/usr/bin/python3
[ -x "$python" ] || python=python3
if [ "$what" = recovery ] || [ "$what" = all ]; then
    "$python" bench/recover/bench.py recovery "$cli" "$work"
fi
if [ "$what" = flips ] || [ "$what" = all ]; then
    "$python" bench/recover/bench.py flips "$cli" "$work"
fi
if [ "$what" = headerflips ] || [ "$what" = all ]; then
    "$python" bench/recover/header_flips.py "$cli" "$work/headerflips"
fi
if [ "$what" = encrypted ] || [ "$what" = all ]; then
    "$python" bench/recover/bench.py encrypted "$cli" "$work"
fi
if [ "$what" = salvage ] || [ "$what" = all ]; then
    "$python" bench/recover/bench.py salvage "$cli" "$work"
fi
if [ "$what" = speed ] || [ "$what" = all ]; then
    "$python" bench/recover/bench.py speed "$cli" "$PWD/build-bench/bench/recover/recover_inflate_baseline" "$work"
fi
if [ "$what" = small ] || [ "$what" = all ]; then
    "$python" bench/recover/bench.py small "$cli" "$work"
fi
if [ "$what" = reports ] || [ "$what" = all ]; then
    "$python" bench/recover/reports.py "$cli" "$work/reports"
fi
if [ "$what" = libraries ] || [ "$what" = all ]; then
    # The intact copy of the speed archive, made by the speed benchmark.
    [ -f "$work/speed/big.zip" ] && build-bench/bench/recover/recover_inflate_libraries "$work/speed/big.zip"
fi
if [ "$what" = deflate64 ] || [ "$what" = all ]; then
    "$python" bench/recover/bench.py deflate64 "$PWD/build-bench/bench/recover/recover_deflate64_speed" "$work"
fi
if [ "$what" = split ] || [ "$what" = all ]; then
    "$python" bench/recover/split_bench.py "$cli" "$work/split" "${SPLIT_MIB:-1024}"
fi
