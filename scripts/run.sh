#!/bin/sh
# Builds the project, then scans the bundled example of a damaged archive with the command-line tool.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
exec build/src/cli/zip-repair-cli scan res/examples/damaged.zip "$@"
