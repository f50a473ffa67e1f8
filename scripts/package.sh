#!/bin/sh
# Makes the Debian package build-package/zip-repair_VERSION-1_ARCH.deb: a release build with Debian's hardening
# flags, packed by CPack with the library dependencies computed; then lintian on it when lintian is installed
# (scripts/check-package.sh installs it). Install the package with: sudo apt-get install ./zip-repair_*.deb
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The flags Debian builds its own packages with (PIE, RELRO, BIND_NOW, fortified calls, stack protector).
eval "$(dpkg-buildflags --export=sh)"
CFLAGS="$CFLAGS $CPPFLAGS"
CXXFLAGS="$CXXFLAGS $CPPFLAGS"
export CFLAGS CXXFLAGS LDFLAGS
cmake --preset package >/dev/null
cmake --build build-package --parallel "$(nproc)"
rm -f build-package/zip-repair_*.deb
(cd build-package && cpack -G DEB >/dev/null)
deb=$(ls build-package/zip-repair_*.deb)
echo "$deb"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends
if command -v lintian >/dev/null; then
    lintian --fail-on error --display-info "$deb"
    echo "lintian: no error"
fi
