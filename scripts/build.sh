#!/bin/sh
# Installs what is missing, then configures and builds the project into build/. Under CI (CI=true) warnings
# are errors, so a new warning cannot land.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
werror=OFF
if [ "${CI:-}" = true ]; then
    werror=ON
fi
cmake --preset default -DZR_WERROR="$werror" >/dev/null
cmake --build build --parallel "$(nproc)"
