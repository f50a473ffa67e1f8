#!/bin/sh
# Builds the project and runs every test; exits non-zero when a test fails or none is found.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
ctest --test-dir build --no-tests=error --output-on-failure --parallel "$(nproc)" "$@"
