#!/bin/sh
# Installs what is missing, then configures and builds the project into build/.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build build --parallel "$(nproc)"
