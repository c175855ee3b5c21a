#!/usr/bin/env bash
# The Windows release's size: makes the zip (scripts/package-windows.sh) and
# prints, as rows of the table in bench/README.md, the zip, the stripped
# mascot.exe inside it and, beside it, the same Release build as linked
# (build/windows-release/bin/mascot.exe, not stripped).
#
#   bench/release_size.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
zip=$(bash "$repo/scripts/package-windows.sh" | tail -1)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unzip -q "$zip" -d "$scratch"
exe=$(find "$scratch" -name mascot.exe | head -1)
linked="$repo/build/windows-release/bin/mascot.exe"

size() { stat -c %s "$1"; }
mb() { awk -v b="$1" 'BEGIN { printf "%.2f MB (%d bytes)", b / 1048576, b }'; }
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')
printf '| %s | %s | %s |\n' "release zip" "bench/release_size.sh" "$(mb "$(size "$zip")"): $(basename "$zip")"
printf '| %s | %s | %s |\n' "mascot.exe in the zip (Release, stripped)" "same script" \
  "$(mb "$(size "$exe")"); the same build as linked: $(mb "$(size "$linked")"); imports only $dlls"
