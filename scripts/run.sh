#!/bin/sh
# Builds the project, then starts the window program.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
exec build/bin/zip-repair "$@"
