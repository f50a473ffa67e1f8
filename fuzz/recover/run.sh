#!/bin/sh
# Builds a recovery fuzzer (fuzz preset, clang) and runs it:
#   ./fuzz/recover/run.sh [SECONDS] [recover|deflate64|decrypt|correction|salvage]   (default 600 s of the recovery engine's
#   fuzzer; decrypt: the engine with the seeds' password)
set -eu
cd "$(dirname "$0")/../.."
seconds="${1:-600}"
target="${2:-recover}"
cmake --preset fuzz >/dev/null
cmake --build build-fuzz --target "${target}_fuzzer" -j2
corpus=build-fuzz/fuzz/recover/corpus
[ "$target" != recover ] && corpus="$corpus-$target"
seeds=build-fuzz/fuzz/recover/seeds
streams=build-fuzz/fuzz/recover/deflate64-seeds
mkdir -p "$corpus" "$seeds"
python3 fuzz/recover/make_seeds.py "$seeds" "$streams"
if [ "$target" = correction ]; then
    mkdir -p "$corpus"
    exec build-fuzz/fuzz/recover/correction_fuzzer "$corpus" fuzz/recover/correction-seeds -max_total_time="$seconds" \
        -max_len=16384 -timeout=10 -rss_limit_mb=2560 -print_final_stats=1
fi
if [ "$target" = salvage ]; then
    exec build-fuzz/fuzz/recover/salvage_fuzzer "$corpus" "$seeds" fuzz/recover/correction-seeds \
        -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2560 -print_final_stats=1
fi
if [ "$target" = deflate64 ]; then
    exec build-fuzz/fuzz/recover/deflate64_fuzzer "$corpus" "$streams" -max_total_time="$seconds" -max_len=65536 \
        -timeout=10 -rss_limit_mb=2560 -print_final_stats=1
fi
# Output goes to memory when it can: the fuzzer writes and removes files on every run.
[ -d /dev/shm ] && export TMPDIR="${TMPDIR:-/dev/shm}"
exec "build-fuzz/fuzz/recover/${target}_fuzzer" "$corpus" "$seeds" -dict=fuzz/recover/recover.dict \
    -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2560 -print_final_stats=1
