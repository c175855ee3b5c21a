#!/usr/bin/env bash
# Builds the Debian package of the program into build/packages/ and checks it:
# the desktop entry (desktop-file-validate), the AppStream metainfo
# (appstreamcli) and the package itself (lintian), none of them with errors.
#
#   scripts/package-linux.sh             builds the program alone in build/package
#   scripts/package-linux.sh BUILD_DIR   packages a Linux build made already (the
#                                        test command packages build/ci)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh package
if [ $# -ge 1 ]; then
  build=$1
  cmake --build "$build" -j "$(nproc)" --target mascot packaging_files app_icon
else
  build=build/package
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DMASCOT_TESTS=OFF -DMASCOT_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)"
fi
mkdir -p build/packages
rm -f build/packages/mascot_*.deb
(cd "$build" && cpack -G DEB -B "$PWD/cpack" >/dev/null)
mv "$build"/cpack/mascot_*.deb build/packages/
rm -rf "$build/cpack"
deb=$(ls build/packages/mascot_*.deb)

desktop-file-validate packaging/linux/mascot.desktop
# appstreamcli fails on warnings too; only its errors (E:) fail here. It warns
# that the component ID is not a reverse domain name: the program has no domain.
appstream=$(appstreamcli validate --no-net --explain packaging/linux/mascot.metainfo.xml 2>&1) || true
echo "$appstream"
if grep -q '^E:' <<<"$appstream"; then
  echo "appstreamcli: errors in packaging/linux/mascot.metainfo.xml" >&2
  exit 1
fi
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "$deb"
