#!/bin/sh
# Installs the Debian 12 packages that building, testing, benchmarking and fuzzing need.
# The one list of the project's packages; safe to run again (installs only what is missing).
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config clang-format
qt6-base-dev qt6-base-dev-tools libqt6svg6 adwaita-icon-theme shared-mime-info
zlib1g-dev libbz2-dev liblzma-dev libzstd-dev libisal-dev libdeflate-dev libssl-dev
googletest libgtest-dev libbenchmark-dev
xvfb xauth imagemagick chromium
desktop-file-utils appstream groff-base
clang libclang-rt-14-dev
zip unzip 7zip libarchive-tools python3 openjdk-17-jdk-headless hyperfine zstd
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$missing" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
