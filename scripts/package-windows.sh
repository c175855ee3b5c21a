#!/usr/bin/env bash
# Makes the Windows release zip:
#   build/packages/mascot-<version>-windows-x64.zip
# a Release build cross-compiled with MinGW-w64 (build/windows-release),
# stripped, packed by CPack: one folder with mascot.exe, README.txt and the
# Data folder (the Windows sample list and her two pictures). The version is
# the CMake project's. Prints the zip's path on its last line.
#
#   bash scripts/package-windows.sh
#
# Needs the MinGW-w64 cross compiler (bash scripts/setup.sh test installs it).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
  echo "package-windows: no MinGW-w64 cross compiler (x86_64-w64-mingw32-g++-posix);" \
    "install it with: bash scripts/setup.sh test" >&2
  exit 1
fi

packages="$root/build/packages"
mkdir -p "$packages"
cmake --preset windows-release >/dev/null
cmake --build --preset windows-release -j "$(nproc)"
(cd "$root/build/windows-release" && cpack -G ZIP -B "$packages" >/dev/null)
rm -rf "$packages/_CPack_Packages"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$root/build/windows-release/CMakeCache.txt")
zip="$packages/mascot-$version-windows-x64.zip"
[ -f "$zip" ] || { echo "package-windows: CPack made no $zip" >&2; exit 1; }
echo "$zip"
