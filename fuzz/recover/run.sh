#!/bin/sh
# Builds the recovery fuzzer (fuzz preset, clang) and runs it: ./fuzz/recover/run.sh [SECONDS] (default 600).
set -eu
cd "$(dirname "$0")/../.."
seconds="${1:-600}"
cmake --preset fuzz >/dev/null
cmake --build build-fuzz --target recover_fuzzer -j2
corpus=build-fuzz/fuzz/recover/corpus
seeds=build-fuzz/fuzz/recover/seeds
mkdir -p "$corpus" "$seeds"
python3 fuzz/recover/make_seeds.py "$seeds"
# Output goes to memory when it can: the fuzzer writes and removes files on every run.
[ -d /dev/shm ] && export TMPDIR="${TMPDIR:-/dev/shm}"
exec build-fuzz/fuzz/recover/recover_fuzzer "$corpus" "$seeds" -dict=fuzz/recover/recover.dict \
    -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2560 -print_final_stats=1
