#!/bin/sh
# Makes the Debian package build-package/zip-repair_VERSION-1_ARCH.deb: a release build with Debian's hardening
# flags, packed by CPack with the library dependencies computed; then lintian on it when lintian is installed
# (scripts/check-package.sh installs it). Install the package with: sudo apt-get install ./zip-repair_*.deb
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The flags Debian builds its own packages with, all hardening on (PIE, RELRO, BIND_NOW, fortified calls, stack
# protector); given on every configure, since CMake reads CFLAGS and the like only on the first.
DEB_BUILD_MAINT_OPTIONS=hardening=+all
export DEB_BUILD_MAINT_OPTIONS
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake --preset package -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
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
